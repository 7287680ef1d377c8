/*
 * Converts keyed game data values between typed objects and their wire documents. Reading goes
 * from the type code to an empty object of the matching kind, whose virtual BinaryDecode then
 * fills it from the bytes; writing runs through the virtual BinaryEncode. The numeric kinds share
 * one pair of little-endian templates, and the other kinds treat their bytes themselves.
 */
#include "engine/server/GameDataBase.h"

#include <bit>
#include <cstring>

#include "engine/core/base/VoArg.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/server/KelmbridgeBsonReader.h"

namespace Kelmbridge {
namespace {

// Fixed-size kinds: little-endian on the wire whatever the host does.
template <class T>
std::vector<std::uint8_t> EncodeLittleEndian(T value) {
    using U = std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
    U bits;
    // Copies the bit pattern rather than converting the number, so floats keep their exact bits
    // and signed values can be shifted as unsigned.
    std::memcpy(&bits, &value, sizeof bits);
    std::vector<std::uint8_t> bytes(sizeof bits);
    // Lowest byte first: an int32_t of 258 (0x00000102) becomes 02 01 00 00.
    for (std::size_t i = 0; i < sizeof bits; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return bytes;
}

// Inverse of EncodeLittleEndian. T must be two, four or eight bytes wide, since any other size
// falls to uint64_t and would not match the copies. The kind is used only in the error text.
template <class T>
T DecodeLittleEndian(const std::vector<std::uint8_t>& bytes, const char* kind) {
    using U = std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
    // Only too few bytes are an error; bytes beyond the width of the type are ignored.
    if (bytes.size() < sizeof(U)) {
        throw BsonReadException(std::string(kind) + " needs " + std::to_string(sizeof(U)) + " bytes, got " +
                                std::to_string(bytes.size()));
    }
    U bits = 0;
    // Each byte is widened to U before the shift, because an int could not be shifted by the 32 to
    // 56 bits an eight-byte value needs. For example, 02 01 gives 0x0002 | 0x0100 = 258.
    for (std::size_t i = 0; i < sizeof(U); ++i) bits |= static_cast<U>(static_cast<U>(bytes[i]) << (8 * i));
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Several codes share a class, and the object carries the class's own type from then on: code 3
// yields a GameDataString whose type is String, not StringJSON.
std::unique_ptr<GameDataBase> CreateKind(int32_t code, std::optional<std::string> key) {
    switch (code) {
        case 1:
        case 3:
        case 4: return std::make_unique<GameDataString>(std::move(key));
        case 2:
        case 5:
        case 6: return std::make_unique<GameDataBinary>(std::move(key));
        case 7: return std::make_unique<GameDataBoolean>(std::move(key));
        case 8: return std::make_unique<GameDataInt8>(std::move(key));
        case 9: return std::make_unique<GameDataInt16>(std::move(key));
        case 10: return std::make_unique<GameDataInt32>(std::move(key));
        case 12: return std::make_unique<GameDataFloat>(std::move(key));
        case 13: return std::make_unique<GameDataDouble>(std::move(key));
        default: break;
    }
    // Code 11 is a declared enumerator without a case above, so it is reported by name as Int64; a
    // code with no enumerator, such as 99, is reported as its number.
    const std::string_view name = VoEnumNameOf(static_cast<GameDataType>(code));
    throw BsonReadException("Unexpected GameDataType " + (name.empty() ? std::to_string(code) : std::string(name)));
}

}  // namespace

std::unique_ptr<GameDataBase> GameDataBase::FromBSONResponse(const VoBsonDocument& document) {
    // All four keys are read before the object is built, so a missing "updatedAt" is reported
    // ahead of an unexpected type code. Only the key may be absent or null.
    std::optional<std::string> key = BsonRead::Text(document, "keyId");
    const int32_t code = BsonRead::Int32(document, "dataType");
    const std::vector<std::uint8_t> bytes = BsonRead::Binary(document, "data");
    const DateTime updatedAt = BsonRead::Date(document, "updatedAt");
    std::unique_ptr<GameDataBase> value = CreateKind(code, std::move(key));
    // Virtual call: the kind picked by CreateKind decides how many bytes it needs, and a throw
    // here frees the half-filled object through its unique_ptr.
    value->BinaryDecode(bytes);
    value->updatedAt = updatedAt;
    return value;
}

std::vector<std::unique_ptr<GameDataBase>> GameDataBase::FromBSONResponseArray(const VoBsonDocument& array) {
    return BsonRead::EachDocument<std::unique_ptr<GameDataBase>>(array, &GameDataBase::FromBSONResponse);
}

VoBsonWriter GameDataBase::ToBSON() const {
    VoBsonWriter document;
    // An absent key is written as an explicit null, which the reader turns back into nullopt.
    if (keyId)
        document.AppendString("keyId", *keyId);
    else
        document.AppendNull("keyId");
    // Writes the normalised type, so a value that was read with code 5 goes out as 2.
    document.AppendInt32("dataType", static_cast<int32_t>(type));
    document.AppendBinary("data", BinaryEncode());
    return document;
}

std::string GameDataBase::ToString() const {
    return VoStringExtensions::FormatSafe("[{0} name={1}] = {2}", KindName(), keyId.value_or(std::string()),
                                          DataToString());
}

// -- text and bytes -----------------------------------------------------------

std::vector<std::uint8_t> GameDataString::BinaryEncode() const { return {data.begin(), data.end()}; }
// Malformed UTF-8 is replaced by U+FFFD while decoding, so encoding such a value again gives
// different bytes from those received.
void GameDataString::BinaryDecode(const std::vector<std::uint8_t>& bytes) { data = BsonRead::Utf8(bytes); }
std::string GameDataString::DataToString() const { return data; }

std::vector<std::uint8_t> GameDataBinary::BinaryEncode() const { return data; }
void GameDataBinary::BinaryDecode(const std::vector<std::uint8_t>& bytes) { data = bytes; }
std::string GameDataBinary::DataToString() const { return "[Binary length=" + std::to_string(data.size()) + "]"; }

// -- fixed-size kinds ---------------------------------------------------------

std::vector<std::uint8_t> GameDataBoolean::BinaryEncode() const { return {static_cast<std::uint8_t>(data ? 1 : 0)}; }
void GameDataBoolean::BinaryDecode(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) throw BsonReadException("GameDataBoolean needs 1 bytes, got 0");
    // Any non-zero first byte counts as true, though encoding writes only 0 or 1.
    data = bytes[0] != 0;
}
std::string GameDataBoolean::DataToString() const { return data ? "True" : "False"; }

std::vector<std::uint8_t> GameDataInt8::BinaryEncode() const { return EncodeLittleEndian(data); }
void GameDataInt8::BinaryDecode(const std::vector<std::uint8_t>& bytes) {
    // Despite the name, this kind takes two bytes: 41 00 decodes to the letter A.
    data = DecodeLittleEndian<char16_t>(bytes, "GameDataInt8");
}
std::string GameDataInt8::DataToString() const {
    // A lone surrogate has no text of its own.
    const uint32_t unit = data;
    // The UTF-8 form of U+FFFD, the replacement character.
    const std::uint8_t replacement[] = {0xEF, 0xBF, 0xBD};
    if (unit >= 0xD800 && unit <= 0xDFFF) return std::string(reinterpret_cast<const char*>(replacement), 3);
    std::vector<std::uint8_t> utf8;
    if (unit < 0x80) {
        utf8 = {static_cast<std::uint8_t>(unit)};
    } else if (unit < 0x800) {
        // Two-byte form, 5 + 6 bits: 0xE9 gives C3 A9.
        utf8 = {static_cast<std::uint8_t>(0xC0 | (unit >> 6)), static_cast<std::uint8_t>(0x80 | (unit & 0x3F))};
    } else {
        // Three-byte form, 4 + 6 + 6 bits: 0x20AC gives E2 82 AC. No four-byte case is needed,
        // since a single UTF-16 unit never exceeds 0xFFFF.
        utf8 = {static_cast<std::uint8_t>(0xE0 | (unit >> 12)), static_cast<std::uint8_t>(0x80 | ((unit >> 6) & 0x3F)),
                static_cast<std::uint8_t>(0x80 | (unit & 0x3F))};
    }
    return std::string(utf8.begin(), utf8.end());
}

std::vector<std::uint8_t> GameDataInt16::BinaryEncode() const { return EncodeLittleEndian(data); }
void GameDataInt16::BinaryDecode(const std::vector<std::uint8_t>& bytes) {
    data = DecodeLittleEndian<int16_t>(bytes, "GameDataInt16");
}
std::string GameDataInt16::DataToString() const { return std::to_string(data); }

std::vector<std::uint8_t> GameDataInt32::BinaryEncode() const { return EncodeLittleEndian(data); }
void GameDataInt32::BinaryDecode(const std::vector<std::uint8_t>& bytes) {
    data = DecodeLittleEndian<int32_t>(bytes, "GameDataInt32");
}
std::string GameDataInt32::DataToString() const { return std::to_string(data); }

std::vector<std::uint8_t> GameDataFloat::BinaryEncode() const { return EncodeLittleEndian(data); }
void GameDataFloat::BinaryDecode(const std::vector<std::uint8_t>& bytes) {
    data = DecodeLittleEndian<float>(bytes, "GameDataFloat");
}
std::string GameDataFloat::DataToString() const { return VoArg::FloatText(data); }

std::vector<std::uint8_t> GameDataDouble::BinaryEncode() const { return EncodeLittleEndian(data); }
void GameDataDouble::BinaryDecode(const std::vector<std::uint8_t>& bytes) {
    data = DecodeLittleEndian<double>(bytes, "GameDataDouble");
}
std::string GameDataDouble::DataToString() const { return VoArg::DoubleText(data); }

}  // namespace Kelmbridge
