#pragma once
// The reading rules shared by every backend record: how one key of a reply
// document becomes a field, and the error that abandons the whole reply when
// it cannot. A record reader calls one conversion per field, in the order its
// fields are read:
//
//     VirtualItem item(BsonRead::Text(doc, "itemId"), BsonRead::Int32(doc, "amount"),
//                      BsonRead::Date(doc, "updatedAt"));
//
// Text: absent or null is none; strings and binaries (as UTF-8) lose trailing
// NULs; numbers become decimal text. Int32: int32, the low 32 bits of an
// int64, or a double truncated toward zero. Double: double, int32, int64;
// null is NaN. Date: UTC date-time. Every other kind, and an absent key where
// a value is needed, throws BsonReadException.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/DateTime.h"
#include "engine/server/VoBsonDocument.h"

namespace Kelmbridge {

// A reply that does not fit the record being read; nothing of it is kept.
class BsonReadException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BsonRead {
public:
    BsonRead() = delete;

    static std::optional<std::string> Text(const VoBsonDocument& document, std::string_view key);
    static int32_t Int32(const VoBsonDocument& document, std::string_view key);
    static double Double(const VoBsonDocument& document, std::string_view key);
    // Kind Utc.
    static DateTime Date(const VoBsonDocument& document, std::string_view key);
    static std::vector<std::uint8_t> Binary(const VoBsonDocument& document, std::string_view key);
    // None when absent or null.
    static std::optional<VoBsonDocument> Document(const VoBsonDocument& document, std::string_view key);
    static std::optional<VoBsonDocument> Array(const VoBsonDocument& document, std::string_view key);
    // The same, where the record cannot do without it.
    static VoBsonDocument RequiredDocument(const VoBsonDocument& document, std::string_view key);
    static VoBsonDocument RequiredArray(const VoBsonDocument& document, std::string_view key);

    // One record per element, in array order; every element must be a document.
    template <class Record, class Reader>
    static std::vector<Record> EachDocument(const VoBsonDocument& array, Reader&& read) {
        std::vector<VoBsonElement> elements = array.Elements();
        std::vector<Record> records;
        records.reserve(elements.size());
        for (const VoBsonElement& element : elements) {
            if (element.Type() != VoBsonType::Document) ThrowNotDocument(element);
            records.push_back(read(element.AsDocument()));
        }
        return records;
    }

    // The bytes as UTF-8 text; ill-formed sequences become U+FFFD.
    static std::string Utf8(std::span<const std::uint8_t> bytes);
    // Milliseconds since the Unix epoch as a UTC date-time; throws
    // BsonReadException outside the date-time range.
    static DateTime FromEpochMilliseconds(int64_t milliseconds, std::string_view key);

private:
    [[noreturn]] static void ThrowNotDocument(const VoBsonElement& element);
};

}  // namespace Kelmbridge
