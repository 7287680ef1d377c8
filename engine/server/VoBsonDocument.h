#pragma once
// A read-only view of a BSON document that has passed validation. Replies of
// the backend service are outside input, so the only way to get a view is
// Parse, which checks the framing, the nesting depth and every element
// (bson_validate, UTF-8 included) before anything is read:
//
//     std::string error;
//     std::optional<VoBsonDocument> reply = VoBsonDocument::Parse(bytes, &error);
//     if (!reply) return Fail(error);
//     if (auto amount = reply->Find("amount"); amount && amount->Type() == VoBsonType::Int32) ...
//
// Views of embedded documents and arrays share the parsed bytes; they stay
// valid as long as any view or element of the same reply lives. The libbson
// header stays in the .cpp.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include "engine/core/reflection/VoEnumDescription.h"

// Element type codes of the BSON encoding.
VO_ENUM(VoBsonType, "Quorvalen.Engine.Server", Double = 0x01, String = 0x02, Document = 0x03, Array = 0x04,
        Binary = 0x05, Undefined = 0x06, ObjectId = 0x07, Boolean = 0x08, DateTime = 0x09, Null = 0x0A, Regex = 0x0B,
        DbPointer = 0x0C, Code = 0x0D, Symbol = 0x0E, CodeWithScope = 0x0F, Int32 = 0x10, Timestamp = 0x11,
        Int64 = 0x12, Decimal128 = 0x13, MaxKey = 0x7F, MinKey = 0xFF);

// "Int32", "DateTime", ...; "Unknown" for a code outside the encoding.
std::string_view VoBsonTypeName(VoBsonType type) noexcept;

class VoBsonDocument;

// One element of a validated document. Reading a value as a type it does not
// hold throws std::logic_error: callers test Type() first.
class VoBsonElement {
public:
    std::string_view Key() const noexcept { return _key; }
    VoBsonType Type() const noexcept { return _type; }
    bool IsNull() const noexcept { return _type == VoBsonType::Null; }

    double AsDouble() const;
    int32_t AsInt32() const;
    int64_t AsInt64() const;
    bool AsBool() const;
    // Milliseconds since 1970-01-01 00:00 UTC.
    int64_t AsDateTimeMilliseconds() const;
    // The string's bytes as sent (UTF-8, may hold NULs).
    std::string_view AsString() const;
    std::span<const std::uint8_t> AsBinary() const;
    std::uint8_t BinarySubtype() const;
    // Document and Array elements.
    VoBsonDocument AsDocument() const;

private:
    friend class VoBsonDocument;
    VoBsonElement() = default;
    void Expect(VoBsonType type) const;
    void Expect(VoBsonType first, VoBsonType second) const;

    std::shared_ptr<const std::vector<std::uint8_t>> _storage;
    std::string_view _key;
    VoBsonType _type = VoBsonType::Null;
    std::uint8_t _subtype = 0;
    union {
        double d;
        int64_t i;
        bool b;
    } _scalar{};
    // String, binary and embedded documents: their bytes inside _storage.
    std::size_t _offset = 0;
    std::size_t _length = 0;
};

class VoBsonDocument {
public:
    // Deeper nesting than any record of the service needs; a hostile reply
    // cannot exhaust the stack of the recursive validation.
    static constexpr int MaxDepth = 64;

    // Copies the bytes; none with a reason in *error when they are no valid
    // document.
    static std::optional<VoBsonDocument> Parse(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    static std::optional<VoBsonDocument> Parse(std::vector<std::uint8_t> bytes, std::string* error = nullptr);

    // Whether this view is an embedded array (keys "0", "1", ...).
    bool IsArray() const noexcept { return _isArray; }
    int Count() const;
    bool Contains(std::string_view key) const { return Find(key).has_value(); }
    // The first element under the key.
    std::optional<VoBsonElement> Find(std::string_view key) const;
    // All elements in document order.
    std::vector<VoBsonElement> Elements() const;
    std::vector<std::string> Keys() const;
    // The encoded bytes of this document alone.
    std::span<const std::uint8_t> Bytes() const noexcept;

private:
    friend class VoBsonElement;
    VoBsonDocument(std::shared_ptr<const std::vector<std::uint8_t>> storage, std::size_t offset, std::size_t length,
                   bool isArray)
        : _storage(std::move(storage)), _offset(offset), _length(length), _isArray(isArray) {}

    // visit(iterator) -> bool: false stops. Both live in the .cpp only.
    template <class Visit>
    void ForEach(Visit&& visit) const;
    template <class Iterator>
    VoBsonElement MakeElement(const Iterator& iter) const;

    std::shared_ptr<const std::vector<std::uint8_t>> _storage;
    std::size_t _offset = 0;
    std::size_t _length = 0;
    bool _isArray = false;
};
