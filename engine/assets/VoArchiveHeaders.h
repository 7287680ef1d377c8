#pragma once
// The header records of a config archive (".voa") and the options of the
// archive tools. Each header is stored as one self-contained stream of the
// published binary object-graph format (see VoArchiveGraph.h).

#include <cstdint>
#include <string>
#include <variant>

struct VoArchiveBlobHeader {
    static constexpr const char* VoArchiveId = "voah";
    static constexpr const char* VoArchiveFileId = "vafh";

    std::string Id;
    // Bytes of the blob's content after this header; -1 for the main header.
    std::int64_t ContentSize = -1;
};

struct VoArchiveHeader {
    std::int32_t Version = 1;
};

struct VoArchiveFileHeader {
    // Relative, "/"-separated.
    std::string FileName;
    // Empty when the file has none.
    std::string Guid;
    std::int64_t DataSize = 0;
};

using VoArchiveGraphObject = std::variant<VoArchiveBlobHeader, VoArchiveHeader, VoArchiveFileHeader>;

// Options of the archive-building tool; the writer itself does not read them.
struct VoArchiveWriterOptions {
    bool Recursive = true;
    bool Compress = true;
    bool FailIfNoGuid = true;
    bool Verbose = false;

    std::string ToString() const;
};
