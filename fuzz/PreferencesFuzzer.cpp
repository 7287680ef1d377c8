// Arbitrary bytes as the preferences file: the file store loads them, stores
// what it read and loads that again. A crash or a sanitizer report is a
// finding, and so are bytes that change under a load, a file with unread
// lines that is not kept aside whole, and a stored file that does not load
// back as the entries it was written from, or not whole.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "fuzz/KoFuzzSilentLog.h"
#include "platform/engine/Preferences.h"

namespace {

namespace fs = std::filesystem;

// In memory where the system has it: every input stores with a flush.
const fs::path& Folder() {
    static const fs::path folder = [] {
        std::error_code error;
        const fs::path shared("/dev/shm");
        const fs::path base = fs::is_directory(shared, error) ? shared : fs::temp_directory_path();
        return base / ("quorv-preferences-fuzz-" + std::to_string(::getpid()));
    }();
    return folder;
}

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ko_fuzz::SilenceLog();
    // Made before the handler is registered, so it still exists when the handler runs.
    (void)Folder();
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(Folder(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    const fs::path file = Folder() / platform::Preferences::FileName;
    const fs::path aside = file.string() + platform::FilePreferencesStore::CorruptSuffix;
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }

    platform::FilePreferencesStore store(file.string());
    const platform::PreferencesStore::Entries entries = store.Load();
    if (ReadFile(file) != bytes) std::abort();
    // A copy aside is the file as it was.
    const bool keptAside = fs::exists(aside);
    if (keptAside && ReadFile(aside) != bytes) std::abort();

    store.Store(entries);
    const std::optional<std::string> written = ReadFile(file);
    if (!written) std::abort();
    // The copy outlives the store that dropped the unread lines.
    if (keptAside && ReadFile(aside) != bytes) std::abort();
    if (store.Load() != entries) std::abort();
    // What the store wrote reads whole: no copy is made of it.
    if (fs::exists(keptAside ? fs::path(aside.string() + ".1") : aside)) std::abort();
    store.Store(entries);
    if (ReadFile(file) != written) std::abort();
    return 0;
}
