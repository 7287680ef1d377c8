#pragma once
// Fixtures for the archive tests: archives built with the writer, header
// streams assembled byte by byte (independent of the writer), and folders.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/VoArchiveWriter.h"
#include "engine/core/files/VoGzipStream.h"
#include "engine/core/files/VoStream.h"

namespace archive_test {

struct FileEntry {
    std::string path;
    std::optional<std::string> guid;
    std::string data;
};

struct BuiltArchive {
    std::string bytes;
    std::string hash;
};

inline BuiltArchive BuildArchive(const std::vector<FileEntry>& files) {
    VoMemoryStream output;
    VoArchiveWriter writer(output);
    for (const FileEntry& file : files) {
        VoMemoryStream source(file.data);
        writer.Write(source, static_cast<std::int64_t>(file.data.size()), file.path, file.guid);
    }
    BuiltArchive built{output.ToString(), writer.GetHash()};
    writer.Close();
    return built;
}

inline std::string Gzip(const std::string& bytes) {
    VoMemoryStream output;
    VoGzipOutputStream gzip(output);
    gzip.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    gzip.Close();
    return output.ToString();
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every regular file below the folder, relative, sorted.
inline std::vector<std::string> FilesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) return found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) found.push_back(std::filesystem::relative(entry.path(), folder).generic_string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Assembles header streams record by record.
class GraphBytes {
public:
    GraphBytes& Byte(std::uint8_t value) {
        _bytes.push_back(static_cast<char>(value));
        return *this;
    }
    GraphBytes& Int32(std::int32_t value) { return Little(static_cast<std::uint32_t>(value), 4); }
    GraphBytes& Int64(std::int64_t value) { return Little(static_cast<std::uint64_t>(value), 8); }
    GraphBytes& Text(const std::string& text) {
        std::uint32_t length = static_cast<std::uint32_t>(text.size());
        do {
            std::uint8_t piece = length & 0x7F;
            length >>= 7;
            if (length != 0) piece |= 0x80;
            Byte(piece);
        } while (length != 0);
        _bytes += text;
        return *this;
    }
    // Header, library, and the class record with member names and types.
    // types: 'S' string, 'L' 64-bit, 'I' 32-bit.
    GraphBytes& Begin(const std::string& className, const std::vector<std::string>& members, const std::string& types) {
        Byte(0).Int32(1).Int32(-1).Int32(1).Int32(0);
        Byte(12).Int32(2).Text("Quorvalen.Engine, Version=1.0.0.0");
        Byte(5).Int32(1).Text(className).Int32(static_cast<std::int32_t>(members.size()));
        for (const std::string& member : members) Text(member);
        for (char type : types) Byte(type == 'S' ? 1 : 0);
        for (char type : types) {
            if (type != 'S') Byte(type == 'L' ? 9 : 8);
        }
        return Int32(2);
    }
    GraphBytes& String(std::int32_t id, const std::string& value) { return Byte(6).Int32(id).Text(value); }
    GraphBytes& Reference(std::int32_t id) { return Byte(9).Int32(id); }
    GraphBytes& Null() { return Byte(10); }
    GraphBytes& End() { return Byte(11); }

    GraphBytes& Blob(const std::string& id, std::int64_t contentSize) {
        return Begin("Quorvalen.Engine.VoArchiveBlobHeader", {"Id", "ContentSize"}, "SL")
            .String(3, id)
            .Int64(contentSize)
            .End();
    }
    GraphBytes& Archive(std::int32_t version) {
        return Begin("Quorvalen.Engine.VoArchiveHeader", {"Version"}, "I").Int32(version).End();
    }
    GraphBytes& FileHeaderBegin() {
        return Begin("Quorvalen.Engine.VoArchiveFileHeader", {"FileName", "Guid", "DataSize"}, "SSL");
    }
    GraphBytes& Raw(const std::string& bytes) {
        _bytes += bytes;
        return *this;
    }

    const std::string& Bytes() const { return _bytes; }
    std::size_t Size() const { return _bytes.size(); }

private:
    GraphBytes& Little(std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i) _bytes.push_back(static_cast<char>(value >> (8 * i)));
        return *this;
    }
    std::string _bytes;
};

// A whole archive holding one file whose header is given as bytes.
inline std::string ArchiveWithFileHeader(const GraphBytes& fileHeader, const std::string& data) {
    GraphBytes archive;
    archive.Blob("voah", -1).Archive(1);
    archive.Blob("vafh", static_cast<std::int64_t>(fileHeader.Size() + data.size()));
    return archive.Bytes() + fileHeader.Bytes() + data;
}

}  // namespace archive_test
