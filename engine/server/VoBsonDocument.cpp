/*
 * Parses BSON bytes into read-only documents and elements that share one reference-counted buffer.
 * Parse checks size, framing, nesting depth and UTF-8 before a document is created, so later reads
 * work on validated bytes. Lookups walk the buffer through ForEach and MakeElement, which records
 * scalars directly and strings, binaries and sub-documents as offsets from the buffer's start.
 * Typed getters then check the element's kind and return a value, a view or a nested document
 * without copying the payload.
 */
#include "engine/server/VoBsonDocument.h"

#include <bson/bson.h>

#include <limits>
#include <stdexcept>

namespace {

// Strict UTF-8 (no overlong forms, surrogates or values past U+10FFFF); NUL
// is allowed inside strings. libbson's own check lets ill-formed strings
// through, so every key and string is checked here.
bool IsWellFormedUtf8(const char* text, std::size_t size) {
    // Unsigned, because plain char may be signed and bytes from 0x80 up would then compare as
    // negative.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        // Range of the first continuation byte; some lead bytes narrow it below, while later
        // continuation bytes accept 0x80 to 0xBF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // 0xC0 and 0xC1 are left out since they could only start overlong forms of ASCII.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            // E0 A0 80 is U+0800, the first code point that needs three bytes; a smaller second
            // byte would be overlong.
            if (lead == 0xE0) low = 0xA0;
            // ED 9F BF is U+D7FF; ED A0 80 would be the first surrogate, U+D800.
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            // F0 90 80 80 is U+10000, the first code point that needs four bytes.
            if (lead == 0xF0) low = 0x90;
            // F4 8F BF BF is U+10FFFF, the last code point.
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // Must come before the reads of the following bytes. With extra 2 and only 2 bytes left, 2
        // <= 2 rejects the cut-off sequence.
        if (size - i <= static_cast<std::size_t>(extra)) return false;
        if (bytes[i + 1] < low || bytes[i + 1] > high) return false;
        for (int k = 2; k <= extra; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Walks the element tree without recursion: bson_iter_next checks every
// element's framing, and the explicit stack bounds the depth before the
// recursive bson_validate runs.
bool CheckStructure(const bson_t& document, std::string* error) {
    // bson_iter_t is over-aligned beyond its size, so it neither goes into
    // a vector nor an array of its own; padded frames on the stack keep it.
    struct alignas(alignof(bson_iter_t)) Frame {
        bson_iter_t iter;
    };
    // One frame per open nesting level; frames[depth - 1] is the document being walked, and its
    // parents wait below it at their own positions.
    Frame frames[VoBsonDocument::MaxDepth];
    int depth = 1;
    if (!bson_iter_init(&frames[0].iter, &document)) {
        if (error) *error = "Invalid BSON document header";
        return false;
    }
    while (depth > 0) {
        bson_iter_t& iter = frames[depth - 1].iter;
        if (!bson_iter_next(&iter)) {
            // bson_iter_next returns false both at the end of a document and on corruption; a
            // non-zero err_off tells them apart.
            if (iter.err_off != 0) {
                if (error) *error = "Corrupt BSON element at offset " + std::to_string(iter.err_off);
                return false;
            }
            // This document is finished, so the walk resumes in its parent just after the element
            // that held it. Leaving the root makes depth 0 and ends the loop.
            --depth;
            continue;
        }
        if (!IsWellFormedUtf8(bson_iter_key(&iter), bson_iter_key_len(&iter))) {
            if (error) *error = "BSON key is not UTF-8";
            return false;
        }
        // Code with scope nests a document that the walk below does not
        // reach, so its depth would be unbounded in bson_validate; no reader
        // of ours takes it.
        if (BSON_ITER_HOLDS_CODEWSCOPE(&iter)) {
            if (error)
                *error =
                    "BSON element kind CodeWithScope is not accepted (key " + std::string(bson_iter_key(&iter)) + ")";
            return false;
        }
        if (BSON_ITER_HOLDS_UTF8(&iter)) {
            uint32_t size = 0;
            const char* text = bson_iter_utf8(&iter, &size);
            if (!IsWellFormedUtf8(text, size)) {
                if (error) *error = "BSON string under key " + std::string(bson_iter_key(&iter)) + " is not UTF-8";
                return false;
            }
        }
        if (BSON_ITER_HOLDS_DOCUMENT(&iter) || BSON_ITER_HOLDS_ARRAY(&iter)) {
            // Must precede the recurse call, which writes frames[depth]; at depth MaxDepth that
            // index would lie past the array.
            if (depth >= VoBsonDocument::MaxDepth) {
                if (error) *error = "BSON document nested deeper than " + std::to_string(VoBsonDocument::MaxDepth);
                return false;
            }
            if (!bson_iter_recurse(&iter, &frames[depth].iter)) {
                if (error) *error = "Corrupt embedded BSON document under key " + std::string(bson_iter_key(&iter));
                return false;
            }
            ++depth;
        }
    }
    return true;
}

}  // namespace

std::string_view VoBsonTypeName(VoBsonType type) noexcept {
    const std::string_view name = VoEnumNameOf(type);
    return name.empty() ? std::string_view("Unknown") : name;
}

// -- element ----------------------------------------------------------------

void VoBsonElement::Expect(VoBsonType type) const {
    // A mismatch throws instead of converting: AsInt64 on an Int32 element fails although the
    // value would fit.
    if (_type != type) {
        throw std::logic_error("BSON element " + std::string(_key) + " holds " + std::string(VoBsonTypeName(_type)) +
                               ", not " + std::string(VoBsonTypeName(type)));
    }
}

void VoBsonElement::Expect(VoBsonType first, VoBsonType second) const {
    // Accepts either kind. When neither matches, the error names only the first.
    if (_type != second) Expect(first);
}

double VoBsonElement::AsDouble() const {
    Expect(VoBsonType::Double);
    return _scalar.d;
}

int32_t VoBsonElement::AsInt32() const {
    Expect(VoBsonType::Int32);
    // Lossless, since MakeElement stored a 32-bit value in the wider field.
    return static_cast<int32_t>(_scalar.i);
}

int64_t VoBsonElement::AsInt64() const {
    Expect(VoBsonType::Int64);
    return _scalar.i;
}

bool VoBsonElement::AsBool() const {
    Expect(VoBsonType::Boolean);
    return _scalar.b;
}

int64_t VoBsonElement::AsDateTimeMilliseconds() const {
    Expect(VoBsonType::DateTime);
    return _scalar.i;
}

std::string_view VoBsonElement::AsString() const {
    Expect(VoBsonType::String);
    // The view points into the shared buffer and stays valid only while some document or element
    // still holds that buffer.
    return {reinterpret_cast<const char*>(_storage->data() + _offset), _length};
}

std::span<const std::uint8_t> VoBsonElement::AsBinary() const {
    Expect(VoBsonType::Binary);
    return {_storage->data() + _offset, _length};
}

std::uint8_t VoBsonElement::BinarySubtype() const {
    Expect(VoBsonType::Binary);
    return _subtype;
}

VoBsonDocument VoBsonElement::AsDocument() const {
    Expect(VoBsonType::Document, VoBsonType::Array);
    // Shares the buffer and needs no new check, because Parse already walked the nested documents.
    return VoBsonDocument(_storage, _offset, _length, _type == VoBsonType::Array);
}

// -- document ---------------------------------------------------------------

std::optional<VoBsonDocument> VoBsonDocument::Parse(std::span<const std::uint8_t> bytes, std::string* error) {
    return Parse(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
}

std::optional<VoBsonDocument> VoBsonDocument::Parse(std::vector<std::uint8_t> bytes, std::string* error) {
    // Five bytes is the smallest document: a four-byte length and the terminator. The upper bound
    // exists because that length is a signed 32-bit number.
    if (bytes.size() < 5 || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        if (error) *error = "Not a BSON document: " + std::to_string(bytes.size()) + " bytes";
        return std::nullopt;
    }
    bson_t document;
    // Borrows the bytes without copying, so the vector must stay untouched until validation is
    // done.
    if (!bson_init_static(&document, bytes.data(), bytes.size())) {
        if (error) *error = "Not a BSON document: its length prefix or terminator does not match its size";
        return std::nullopt;
    }
    // Has to run before bson_validate_with_error, which recurses and relies on the depth limit
    // enforced here.
    if (!CheckStructure(document, error)) return std::nullopt;
    bson_error_t failure;
    const auto flags = static_cast<bson_validate_flags_t>(BSON_VALIDATE_UTF8 | BSON_VALIDATE_UTF8_ALLOW_NULL);
    if (!bson_validate_with_error(&document, flags, &failure)) {
        if (error) *error = std::string("Invalid BSON document: ") + failure.message;
        return std::nullopt;
    }
    // Taken before the move below, after which the vector's size can no longer be relied on.
    const std::size_t length = bytes.size();
    return VoBsonDocument(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), 0, length, false);
}

std::span<const std::uint8_t> VoBsonDocument::Bytes() const noexcept {
    if (!_storage) return {};
    return {_storage->data() + _offset, _length};
}

template <class Iterator>
VoBsonElement VoBsonDocument::MakeElement(const Iterator& source) const {
    // The bson_iter_* readers take a non-const iterator but do not move it.
    Iterator iter = source;
    // Start of the whole buffer, not of this sub-document, so offsets stay valid at any nesting
    // level. In {"s":"hi"} the text follows 4 length bytes, 1 type byte, 2 key bytes and 4 string
    // length bytes, giving offset 11 and length 2.
    const std::uint8_t* base = _storage->data();
    VoBsonElement element;
    element._storage = _storage;
    // A view into the buffer, kept alive by the _storage reference set above.
    element._key = std::string_view(bson_iter_key(&iter), bson_iter_key_len(&iter));
    element._type = static_cast<VoBsonType>(bson_iter_type(&iter));
    switch (bson_iter_type(&iter)) {
        case BSON_TYPE_DOUBLE: element._scalar.d = bson_iter_double(&iter); break;
        case BSON_TYPE_INT32: element._scalar.i = bson_iter_int32(&iter); break;
        case BSON_TYPE_INT64: element._scalar.i = bson_iter_int64(&iter); break;
        case BSON_TYPE_BOOL: element._scalar.b = bson_iter_bool(&iter); break;
        case BSON_TYPE_DATE_TIME: element._scalar.i = bson_iter_date_time(&iter); break;
        case BSON_TYPE_UTF8: {
            uint32_t size = 0;
            const char* text = bson_iter_utf8(&iter, &size);
            element._offset = static_cast<std::size_t>(reinterpret_cast<const std::uint8_t*>(text) - base);
            element._length = size;
            break;
        }
        case BSON_TYPE_BINARY: {
            bson_subtype_t subtype = BSON_SUBTYPE_BINARY;
            uint32_t size = 0;
            const uint8_t* data = nullptr;
            bson_iter_binary(&iter, &subtype, &size, &data);
            element._subtype = static_cast<std::uint8_t>(subtype);
            element._offset = data ? static_cast<std::size_t>(data - base) : 0;
            element._length = data ? size : 0;
            break;
        }
        case BSON_TYPE_DOCUMENT:
        case BSON_TYPE_ARRAY: {
            uint32_t size = 0;
            const uint8_t* data = nullptr;
            if (bson_iter_type(&iter) == BSON_TYPE_DOCUMENT)
                bson_iter_document(&iter, &size, &data);
            else
                bson_iter_array(&iter, &size, &data);
            element._offset = data ? static_cast<std::size_t>(data - base) : 0;
            element._length = data ? size : 0;
            break;
        }
        // Other kinds, such as null, keep only their key and type.
        default: break;
    }
    return element;
}

template <class Visit>
void VoBsonDocument::ForEach(Visit&& visit) const {
    if (!_storage) return;
    bson_t document;
    bson_iter_t iter;
    // Validated when parsed, so neither can fail; checked anyway to stay defined.
    if (!bson_init_static(&document, _storage->data() + _offset, _length)) return;
    if (!bson_iter_init(&iter, &document)) return;
    while (bson_iter_next(&iter)) {
        // The visitor returns false to stop the walk early, as Find does.
        if (!visit(iter)) return;
    }
}

int VoBsonDocument::Count() const {
    int count = 0;
    ForEach([&count](const bson_iter_t&) {
        ++count;
        return true;
    });
    return count;
}

// A linear scan on every call; with duplicate keys the first one wins, and a missing key gives
// nullopt.
std::optional<VoBsonElement> VoBsonDocument::Find(std::string_view key) const {
    std::optional<VoBsonElement> found;
    ForEach([&](const bson_iter_t& iter) {
        bson_iter_t at = iter;
        if (std::string_view(bson_iter_key(&at), bson_iter_key_len(&at)) != key) return true;
        found = MakeElement(iter);
        return false;
    });
    return found;
}

std::vector<VoBsonElement> VoBsonDocument::Elements() const {
    // Each element holds its own reference to the buffer, so the list may outlive this document.
    std::vector<VoBsonElement> elements;
    ForEach([&](const bson_iter_t& iter) {
        elements.push_back(MakeElement(iter));
        return true;
    });
    return elements;
}

std::vector<std::string> VoBsonDocument::Keys() const {
    std::vector<std::string> keys;
    ForEach([&keys](const bson_iter_t& iter) {
        bson_iter_t at = iter;
        // Copies the key, so the result does not depend on the buffer; document order and
        // duplicates are kept.
        keys.emplace_back(bson_iter_key(&at), bson_iter_key_len(&at));
        return true;
    });
    return keys;
}
