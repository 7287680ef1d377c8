#pragma once
// Unpacks a config archive (".voa") into a folder. Every byte is read through
// an MD5 hash stream, so the archive's hash comes out of the one pass.
//
//     auto file = VoFileStream::Open(path, VoFileMode::Read);
//     VoArchiveReader reader(*file);
//     if (reader.Extract(folder, &options, &written)) hash = reader.GetHash();
//
// An archive is all or nothing: the files are written beside their targets
// under hidden temporary names and only moved into place once the whole
// archive has been read and checked. A bad archive (unknown records, a newer
// version, a name that is not a plain relative path or is too long or deep, a
// file named like another's folder, a path through a symbolic link or over a
// folder already in the output folder, more bytes than VoTransferLimits
// allows, an input that ends inside a header or a file's data) extracts
// nothing and gives false, with the reason logged; a truncated download is
// never reported as complete.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/VoHashStream.h"
#include "engine/config/files/VoArchive.h"
#include "engine/core/files/VoStream.h"

class VoArchiveReader {
public:
    static constexpr const char* Name = "VoArchiveReader";

    // The input stays the caller's, who closes it.
    explicit VoArchiveReader(VoStream& input);

    // Null options are the defaults; when extractedFiles is given, the path of
    // every file written is appended to it. Never throws.
    bool Extract(const std::string& outputFolder, const VoArchiveReaderOptions* options = nullptr,
                 std::vector<std::string>* extractedFiles = nullptr);
    // The MD5 of the archive content read, as 32 lowercase hex digits.
    std::string GetHash();
    // The size of the archive file, for the extraction ratio of
    // VoTransferLimits; unknown (-1) bounds the total only.
    void SetArchiveSize(std::int64_t bytes) noexcept { _archiveSize = bytes; }

    void Close() {}
    void Dispose() {}

    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);

    // Opens the archive file, plain or gzip-compressed, and extracts it: the
    // archive's hash, or nothing on any failure (logged). Never throws.
    static std::optional<std::string> ExtractArchive(const std::string& archivePath, const std::string& outputFolder,
                                                     const VoArchiveReaderOptions* options,
                                                     std::vector<std::string>* extractedFiles);
    // Makes VoArchive::Extract use ExtractArchive.
    static void InstallAsArchiveExtractor();

private:
    VoHashStream _input;
    std::int64_t _archiveSize = -1;
};
