/*
 * Supplies the active manifest id, small path and id checks, and a file copy that can unpack or
 * repack a bundle on the way. The copy recognises gzip input by its first bytes, streams it
 * through a buffer, and compresses the output if asked. Failures inside the copy are logged and
 * reported by the return value, after the target has been closed and removed.
 */
#include "engine/assets/VoAssetBundleUtils.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/core/files/VoStream.h"

namespace {

// A four-letter prefix that may stand in front of the compressed data; it is not part of the gzip
// stream itself.
constexpr std::array<std::uint8_t, 4> kGzipMarker = {'g', 'z', 'i', 'p'};

}  // namespace

// The first id in the list is the active one, so the order of that list matters.
std::string VoAssetBundleUtils::GetActiveManifestBundleId() { return std::string(AllManifestBundleIds[0]); }

std::string VoAssetBundleUtils::GetActivePlatformId() { return GetActiveManifestBundleId(); }

// The match is exact, including case, and an unset value is not supported.
bool VoAssetBundleUtils::IsSupportedManifestBundleId(const std::optional<std::string>& value) {
    if (!value) return false;
    return std::find(AllManifestBundleIds.begin(), AllManifestBundleIds.end(), *value) != AllManifestBundleIds.end();
}

// Cuts at the last dot only: "music.en.uab" becomes "music.en".
std::string VoAssetBundleUtils::RemoveExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// A negative maxPlainBytes means no limit; otherwise it bounds the bytes after unpacking.
// sourceRefused, if given, becomes true when reading the data throws or the limit is passed, and
// stays false for a failed write.
bool VoAssetBundleUtils::CopyAssetBundle(const std::string& sourcePath, const std::string& targetPath,
                                         AssetBundleCopyMethod method, std::int64_t maxPlainBytes,
                                         bool* sourceRefused) {
    bool badSource = false;
    if (sourceRefused != nullptr) *sourceRefused = false;
    // The file streams are declared before the gzip streams that wrap them, so they are destroyed
    // after them.
    std::unique_ptr<VoFileStream> source;
    std::unique_ptr<VoFileStream> target;
    std::unique_ptr<VoStream> gzipInput;
    std::unique_ptr<VoStream> gzipOutput;
    bool sameFile = false;
    try {
        if (!VoFileUtils::FileExists(sourcePath)) {
            throw std::runtime_error("AssetBundle not found at path " + VoStringExtensions::WrapInQuotes(sourcePath));
        }
        std::error_code sameError;
        // With an error_code, a target that does not exist yet gives false here and does not
        // throw.
        sameFile = std::filesystem::equivalent(sourcePath, targetPath, sameError);
        // Creating the target would empty the source.
        if (sameFile) throw std::runtime_error("Source and target are the same file");
        VoFileUtils::EnsureFolderPathExistsForFile(targetPath);
        source = VoFileStream::Open(sourcePath, VoFileMode::Read);
        target = VoFileStream::Open(targetPath, VoFileMode::Create);

        std::array<std::uint8_t, 4> head{};
        source->ReadFully(head.data(), head.size());
        if (head == kGzipMarker) {
            gzipInput = VoFileUtils::CreateInputGzipStream(*source);
        } else {
            // Without the prefix, the four bytes belong to the data and must be read again. 1F 8B
            // is the standard start of a gzip stream; anything else is copied as it is.
            source->SetPosition(0);
            if (head[0] == 0x1F && head[1] == 0x8B) gzipInput = VoFileUtils::CreateInputGzipStream(*source);
        }
        if (method == AssetBundleCopyMethod::Gzip) gzipOutput = VoFileUtils::CreateOutputGzipStream(*target);
        VoStream& input = gzipInput ? *gzipInput : static_cast<VoStream&>(*source);
        VoStream& output = gzipOutput ? *gzipOutput : static_cast<VoStream&>(*target);

        VoDebug::LogUnchecked("Copy AssetBundle to: " + VoStringExtensions::WrapInQuotes(sourcePath) + "(" +
                              (gzipInput ? "Gzip" : "Uncompressed") + ") -> " +
                              VoStringExtensions::WrapInQuotes(targetPath) + "(" + ToString(method) + ")");
        std::vector<std::uint8_t> buffer(VoFileUtils::CopyStreamBufferSize);
        std::int64_t total = 0;
        for (;;) {
            std::size_t read = 0;
            // Only the read is wrapped, which is how a bad source is told apart from a target that
            // cannot be written.
            try {
                read = input.Read(buffer.data(), buffer.size());
            } catch (...) {
                badSource = true;
                throw;
            }
            if (read == 0) break;
            total += static_cast<std::int64_t>(read);
            // Tested before the write, so the target never exceeds the limit. With a limit of 100
            // and two reads of 64, the second makes 128 and is not written; exactly 100 passes.
            if (maxPlainBytes >= 0 && total > maxPlainBytes) {
                badSource = true;
                throw std::runtime_error("AssetBundle holds more than " + std::to_string(maxPlainBytes) + " bytes");
            }
            output.Write(buffer.data(), read);
        }
        if (gzipInput) gzipInput->Close();
        // Closing the gzip output writes its final bytes into the target, so it must come before
        // the target is closed.
        if (gzipOutput) gzipOutput->Close();
        source->Close();
        target->Close();
        return true;
    } catch (const std::exception& error) {
        VoDebug::LogError("Exception copying asset bundle : " + sourcePath + " to " + targetPath);
        VoDebug::LogException(&error);
    } catch (...) {
        VoDebug::LogError("Exception copying asset bundle : " + sourcePath + " to " + targetPath);
        VoDebug::LogException(std::current_exception());
    }
    if (sourceRefused != nullptr) *sourceRefused = badSource;
    // Close before removing so nothing writes into the deleted file's handle.
    gzipInput.reset();
    gzipOutput.reset();
    source.reset();
    target.reset();
    std::error_code ignored;
    // When both paths name one file, removing the target would delete the source.
    if (!sameFile && std::filesystem::is_regular_file(targetPath, ignored))
        std::filesystem::remove(targetPath, ignored);
    return false;
}
