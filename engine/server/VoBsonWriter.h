#pragma once
// Builds one BSON document; elements keep the order in which they were
// appended, which is the order the service reads them in:
//
//     VoBsonWriter request;
//     request.AppendString("api", "execActionSet").AppendInt32("reqID", 7);
//     VoBsonWriter ids = VoBsonWriter::Array();
//     ids.AppendString("a").AppendString("b");
//     request.AppendArray("configIds", ids);
//     std::vector<std::uint8_t> body = request.Bytes();
//
// A key holding a NUL character throws std::invalid_argument (the encoding
// ends keys with NUL); a document that outgrows the encoding's 2 GiB throws
// std::length_error. The libbson header stays in the .cpp.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/base/DateTime.h"
#include "engine/server/VoBsonDocument.h"

class VoBsonWriter {
public:
    VoBsonWriter();
    // A writer whose keys are the array indices "0", "1", ...: use the
    // key-less Append forms.
    static VoBsonWriter Array();
    ~VoBsonWriter();
    VoBsonWriter(VoBsonWriter&&) noexcept;
    VoBsonWriter& operator=(VoBsonWriter&&) noexcept;
    VoBsonWriter(const VoBsonWriter&) = delete;
    VoBsonWriter& operator=(const VoBsonWriter&) = delete;

    bool IsArray() const noexcept { return _isArray; }
    int Count() const noexcept { return _count; }

    VoBsonWriter& AppendDouble(std::string_view key, double value);
    VoBsonWriter& AppendString(std::string_view key, std::string_view value);
    VoBsonWriter& AppendDocument(std::string_view key, const VoBsonWriter& document);
    VoBsonWriter& AppendArray(std::string_view key, const VoBsonWriter& array);
    VoBsonWriter& AppendBinary(std::string_view key, std::span<const std::uint8_t> bytes);
    VoBsonWriter& AppendBool(std::string_view key, bool value);
    // Milliseconds since 1970-01-01 00:00 UTC.
    VoBsonWriter& AppendDateTimeMilliseconds(std::string_view key, int64_t milliseconds);
    // The date's milliseconds from 1970-01-01 00:00 as it stands: the kind is
    // not looked at, no zone conversion (what the service reads back).
    VoBsonWriter& AppendDateTime(std::string_view key, const DateTime& date);
    VoBsonWriter& AppendNull(std::string_view key);
    VoBsonWriter& AppendInt32(std::string_view key, int32_t value);
    VoBsonWriter& AppendInt64(std::string_view key, int64_t value);

    // Array writers: the next index is the key.
    VoBsonWriter& AppendString(std::string_view value);
    VoBsonWriter& AppendInt32(int32_t value);
    VoBsonWriter& AppendDocument(const VoBsonWriter& document);

    // The encoded document.
    std::vector<std::uint8_t> Bytes() const;
    // The encoded document as a validated view.
    VoBsonDocument ToDocument() const;

private:
    explicit VoBsonWriter(bool isArray);
    std::string NextIndexKey() const;
    struct Impl;
    Impl& Checked(std::string_view key);

    std::unique_ptr<Impl> _impl;
    bool _isArray = false;
    int _count = 0;
};
