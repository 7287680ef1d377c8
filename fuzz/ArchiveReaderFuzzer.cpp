// Feeds arbitrary bytes to the config archive reader, as they are and, when
// they start with the gzip magic, through the gzip stream. Any crash or
// sanitizer report is a finding, and so is a failed extraction that leaves a
// file behind or a successful one that writes outside its folder.

#include "engine/assets/VoArchiveReader.h"
#include "engine/core/files/VoFileUtils.h"
#include "fuzz/KoFuzzSilentLog.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// In memory where the system has it: every input extracts into it, and a
// full disk under the temporary folder would stop the run in the harness.
const fs::path& Root() {
    static const fs::path root = [] {
        ko_fuzz::SilenceLog();
        std::error_code error;
        const fs::path shared("/dev/shm");
        const fs::path base = fs::is_directory(shared, error) ? shared : fs::temp_directory_path();
        return base / ("quorv-archive-fuzz-" + std::to_string(::getpid()));
    }();
    // Registered once the path is made, so it still exists when the folder goes.
    static const bool removedAtExit = [] {
        return std::atexit([] {
                   std::error_code ignored;
                   fs::remove_all(root, ignored);
               }) == 0;
    }();
    (void)removedAtExit;
    return root;
}

bool AnyFileBelow(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) return true;
    }
    return false;
}

void Check(VoStream& input) {
    const fs::path output = Root() / "out";
    fs::remove_all(Root());
    fs::create_directories(output);
    std::vector<std::string> extracted;
    VoArchiveReader reader(input);
    VoArchiveReaderOptions options;
    options.OverwriteDestination = false;
    const bool ok = reader.Extract(output.string(), &options, &extracted);
    if (ok && reader.GetHash().size() != 32) std::abort();
    if (!ok && (AnyFileBelow(output) || !extracted.empty())) std::abort();
    for (const auto& entry : fs::directory_iterator(Root())) {
        if (entry.path().filename() != "out") std::abort();
    }
    // Outside means a first step of "..", not a name that starts with dots.
    const fs::path folder = fs::weakly_canonical(output);
    for (const std::string& path : extracted) {
        const fs::path inside = fs::weakly_canonical(path).lexically_relative(folder);
        if (inside.empty() || *inside.begin() == "..") std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VoMemoryStream plain(std::vector<std::uint8_t>(data, data + size));
    Check(plain);
    if (size >= 2 && data[0] == 0x1F && data[1] == 0x8B) {
        VoMemoryStream packed(std::vector<std::uint8_t>(data, data + size));
        auto gzip = VoFileUtils::CreateInputGzipStream(packed);
        Check(*gzip);
    }
    return 0;
}
