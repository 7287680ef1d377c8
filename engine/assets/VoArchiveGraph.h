#pragma once
// Reads and writes the archive's header records as streams of the published
// binary object-graph format. The reader is deliberately not a general one: it
// accepts exactly one serialisation header, one library record, one class
// record of one of the three header classes with exactly their members and
// member types, the member values (strings, back-references to strings of the
// same stream, nulls, inline integers) and the end record. Anything else is
// refused, so downloaded bytes can never make it build other objects.

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "engine/assets/VoArchiveHeaders.h"
#include "engine/core/files/VoStream.h"

// A damaged or cut-short header stream.
class VoArchiveFormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class VoArchiveGraph {
public:
    static constexpr const char* LibraryName = "Quorvalen.Engine";
    // Longest string accepted in a header (paths and GUIDs are far shorter).
    static constexpr std::int32_t MaxStringBytes = 32 * 1024;

    static void Write(VoStream& output, const VoArchiveGraphObject& object);

    // One header record. Nothing when the input ends before its first byte;
    // an end anywhere later throws VoArchiveFormatException, as does any
    // record the reader does not know. bytesRead, when given, receives the
    // number of bytes the record took.
    static std::optional<VoArchiveGraphObject> Read(VoStream& input, std::int64_t* bytesRead = nullptr);
};
