/*
 * Typed access to the fields of a BSON document, with one policy for absent, null and mismatched
 * values. Each reader finds the element by key, then converts it or throws BsonReadException
 * naming the key. Text, Document and Array answer nullopt for absent or null, and the Required
 * forms turn that into an error. Int32, Double, Date and Binary throw when the key is absent. Byte
 * strings pass through a UTF-8 decoder that repairs malformed input instead of failing.
 */
#include "engine/server/KelmbridgeBsonReader.h"

#include <cmath>
#include <limits>

#include "engine/core/base/VoArg.h"

namespace Kelmbridge {
namespace {

// Marked noreturn so that callers may dereference the element right after the check, and so that a
// switch may end in such a throw without a return value.
[[noreturn]] void ThrowMissing(std::string_view key) {
    throw BsonReadException("Missing required key \"" + std::string(key) + "\"");
}

[[noreturn]] void ThrowKind(std::string_view key, VoBsonType found, std::string_view expected) {
    throw BsonReadException("Key \"" + std::string(key) + "\" holds " + std::string(VoBsonTypeName(found)) +
                            ", expected " + std::string(expected));
}

std::string WithoutTrailingNuls(std::string text) {
    // For "ab" followed by two NULs the last other character is at index 1, so erasing starts at
    // 2. Text made up of NULs alone becomes empty, and NULs between other characters stay.
    const std::size_t end = text.find_last_not_of('\0');
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

int32_t TruncateToInt32(double value) {
    // Clamped, so a hostile value stays defined.
    if (std::isnan(value)) return 0;
    // Both limits are tested before the cast, because converting an out-of-range double to an
    // integer is undefined in C++.
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::trunc(value));
}

void AppendCodePoint(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// Copies well-formed sequences unchanged and puts U+FFFD in place of malformed ones. Each round
// either takes one byte or moves i to j, which is at least i + 1, so the loop always ends.
std::string BsonRead::Utf8(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const uint8_t lead = bytes[i];
        int extra = 0;
        uint32_t cp = 0;
        uint32_t min = 0;
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // Leads C0 and C1 are left out, as they could only start overlong forms of ASCII. min
            // is the smallest code point that really needs this length.
            extra = 1, cp = lead & 0x1F, min = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, cp = lead & 0x0F, min = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, cp = lead & 0x07, min = 0x10000;
        } else {
            // A stray continuation byte or an impossible lead costs one replacement, and decoding
            // resumes at the very next byte.
            AppendCodePoint(out, 0xFFFD);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            // Stops at the first byte that is not 10xxxxxx without consuming it, so that byte is
            // examined again as a possible lead.
            if (j >= n || (bytes[j] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (bytes[j] & 0x3F);
        }
        // Rejects overlong forms, values past the Unicode range and surrogates. E0 80 80, for
        // instance, decodes to 0, below its min of 0x800.
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            // One replacement for the lead and the continuation bytes read so far.
            AppendCodePoint(out, 0xFFFD);
            // For E2 82 41, j stops at the 41, so the result is one U+FFFD followed by "A".
            i = j;
            continue;
        }
        out.append(reinterpret_cast<const char*>(bytes.data() + i), j - i);
        i = j;
    }
    return out;
}

DateTime BsonRead::FromEpochMilliseconds(int64_t milliseconds, std::string_view key) {
    // The limits are the DateTime range expressed in milliseconds from the Unix epoch. Checking
    // against them first also keeps the multiplication below from overflowing int64_t.
    constexpr int64_t minMs = -DateTime::UnixEpochTicks / TimeSpan::TicksPerMillisecond;
    constexpr int64_t maxMs = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
    if (milliseconds < minMs || milliseconds > maxMs) {
        throw BsonReadException("Key \"" + std::string(key) +
                                "\" holds a date-time out of range: " + std::to_string(milliseconds));
    }
    return DateTime(DateTime::UnixEpochTicks + milliseconds * TimeSpan::TicksPerMillisecond, DateTimeKind::Utc);
}

std::optional<std::string> BsonRead::Text(const VoBsonDocument& document, std::string_view key) {
    std::optional<VoBsonElement> element = document.Find(key);
    // Absent and null look the same to the caller; use Contains where the difference matters.
    if (!element || element->IsNull()) return std::nullopt;
    switch (element->Type()) {
        case VoBsonType::String: return WithoutTrailingNuls(std::string(element->AsString()));
        // Binary is accepted as text, and is decoded before trailing NULs are cut.
        case VoBsonType::Binary: return WithoutTrailingNuls(Utf8(element->AsBinary()));
        case VoBsonType::Int32: return std::to_string(element->AsInt32());
        case VoBsonType::Int64: return std::to_string(element->AsInt64());
        case VoBsonType::Double: return VoArg::DoubleText(element->AsDouble());
        default: ThrowKind(key, element->Type(), "text");
    }
}

int32_t BsonRead::Int32(const VoBsonDocument& document, std::string_view key) {
    std::optional<VoBsonElement> element = document.Find(key);
    if (!element) ThrowMissing(key);
    // A null is not treated as missing here: it reaches the default case and is reported as the
    // wrong kind.
    switch (element->Type()) {
        case VoBsonType::Int32: return element->AsInt32();
        // Keeps the low 32 bits, so 4294967297 becomes 1, whereas the same number sent as a Double
        // is clamped to 2147483647.
        case VoBsonType::Int64: return static_cast<int32_t>(static_cast<uint32_t>(element->AsInt64()));
        case VoBsonType::Double: return TruncateToInt32(element->AsDouble());
        default: ThrowKind(key, element->Type(), "Int32");
    }
}

double BsonRead::Double(const VoBsonDocument& document, std::string_view key) {
    std::optional<VoBsonElement> element = document.Find(key);
    if (!element) ThrowMissing(key);
    switch (element->Type()) {
        case VoBsonType::Double: return element->AsDouble();
        case VoBsonType::Int32: return element->AsInt32();
        case VoBsonType::Int64: return static_cast<double>(element->AsInt64());
        // Null becomes NaN, so callers must test with std::isnan, as NaN compares unequal even to
        // itself.
        case VoBsonType::Null: return std::numeric_limits<double>::quiet_NaN();
        default: ThrowKind(key, element->Type(), "Double");
    }
}

DateTime BsonRead::Date(const VoBsonDocument& document, std::string_view key) {
    std::optional<VoBsonElement> element = document.Find(key);
    if (!element) ThrowMissing(key);
    // No conversion from numbers or text is attempted; even an Int64 count of milliseconds is
    // rejected.
    if (element->Type() != VoBsonType::DateTime) ThrowKind(key, element->Type(), "DateTime");
    return FromEpochMilliseconds(element->AsDateTimeMilliseconds(), key);
}

std::vector<std::uint8_t> BsonRead::Binary(const VoBsonDocument& document, std::string_view key) {
    std::optional<VoBsonElement> element = document.Find(key);
    if (!element) ThrowMissing(key);
    if (element->Type() != VoBsonType::Binary) ThrowKind(key, element->Type(), "Binary");
    std::span<const std::uint8_t> bytes = element->AsBinary();
    // Copies the bytes out of the element's span, so the result does not depend on the document's
    // lifetime.
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::optional<VoBsonDocument> BsonRead::Document(const VoBsonDocument& document, std::string_view key) {
    std::optional<VoBsonElement> element = document.Find(key);
    if (!element || element->IsNull()) return std::nullopt;
    if (element->Type() != VoBsonType::Document) ThrowKind(key, element->Type(), "Document");
    return element->AsDocument();
}

std::optional<VoBsonDocument> BsonRead::Array(const VoBsonDocument& document, std::string_view key) {
    std::optional<VoBsonElement> element = document.Find(key);
    if (!element || element->IsNull()) return std::nullopt;
    if (element->Type() != VoBsonType::Array) ThrowKind(key, element->Type(), "Array");
    // BSON stores an array as a document, so it is returned as one, but the type check above keeps
    // a plain document from passing as an array.
    return element->AsDocument();
}

VoBsonDocument BsonRead::RequiredDocument(const VoBsonDocument& document, std::string_view key) {
    std::optional<VoBsonDocument> found = Document(document, key);
    // An explicit null ends up here as well, and is reported as a missing key.
    if (!found) ThrowMissing(key);
    return std::move(*found);
}

VoBsonDocument BsonRead::RequiredArray(const VoBsonDocument& document, std::string_view key) {
    std::optional<VoBsonDocument> found = Array(document, key);
    if (!found) ThrowMissing(key);
    return std::move(*found);
}

// In a BSON array the element's key is its decimal index, so the message tells which entry was
// wrong.
void BsonRead::ThrowNotDocument(const VoBsonElement& element) {
    throw BsonReadException("Array element " + std::string(element.Key()) + " holds " +
                            std::string(VoBsonTypeName(element.Type())) + ", expected Document");
}

}  // namespace Kelmbridge
