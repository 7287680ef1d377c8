#pragma once
// Builds config archives (".voa"): the main and archive headers before the
// first file, then one blob per file. Stream errors are thrown to the caller.
//
//     VoArchiveWriter writer(output);
//     writer.Write(source, size, "Config/Levels.voconfig", guid);
//     std::string hash = writer.GetHash();
//     writer.Close();

#include <cstdint>
#include <optional>
#include <string>

#include "engine/assets/VoHashStream.h"
#include "engine/core/files/VoStream.h"

class VoArchiveWriter {
public:
    // The output stays the caller's; Close closes it.
    explicit VoArchiveWriter(VoStream& output);

    // Appends size bytes of source as the file at path (any "\" becomes "/").
    // Throws VoIOException when the source holds fewer than size bytes.
    void Write(VoStream& source, std::int64_t size, const std::string& path, const std::optional<std::string>& guid);
    // A blob header with the id and size, then size bytes of source.
    void WriteBlob(VoStream& source, std::int64_t size, const std::string& id);
    // The MD5 of everything written, as 32 lowercase hex digits.
    std::string GetHash();
    // The first call closes the output; later calls do nothing.
    void Close();
    void Dispose() { Close(); }

private:
    VoHashStream _output;
    bool _headerWritten = false;
    bool _closed = false;
};
