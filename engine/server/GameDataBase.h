#pragma once
// Keyed values of the player's game data on the backend service. Each kind
// holds one typed `data` and its fixed little-endian encoding; the wire
// document is {"keyId", "dataType", "data" (binary)} and replies add
// "updatedAt". Values stored as JSON, XML, BSON or AMF come back as plain
// text or bytes: the reader normalises their type code.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/DateTime.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/server/VoBsonDocument.h"
#include "engine/server/VoBsonWriter.h"

namespace Kelmbridge {

enum class GameDataType : int32_t {
    String = 1,
    Binary = 2,
    StringJSON = 3,
    StringXML = 4,
    BinaryBSON = 5,
    BinaryAMF = 6,
    Boolean = 7,
    Int8 = 8,
    Int16 = 9,
    Int32 = 10,
    Int64 = 11,
    Float = 12,
    Double = 13,
};

}  // namespace Kelmbridge

VO_DESCRIBE_ENUM(Kelmbridge::GameDataType, "", String, Binary, StringJSON, StringXML, BinaryBSON, BinaryAMF, Boolean,
                 Int8, Int16, Int32, Int64, Float, Double);

namespace Kelmbridge {

class GameDataBase {
public:
    virtual ~GameDataBase() = default;

    // Reads "keyId", "dataType", "data" and "updatedAt", in that order, into
    // the kind the type code names. Throws BsonReadException for a missing
    // key, a rejected kind, too few bytes or an unexpected type code
    // ("Unexpected GameDataType Int64").
    static std::unique_ptr<GameDataBase> FromBSONResponse(const VoBsonDocument& document);
    static std::vector<std::unique_ptr<GameDataBase>> FromBSONResponseArray(const VoBsonDocument& array);

    // "keyId", "dataType", "data", in that order; updatedAt stays local.
    VoBsonWriter ToBSON() const;
    // "[GameDataInt32 name=score] = 12"
    virtual std::string ToString() const;
    virtual std::vector<std::uint8_t> BinaryEncode() const = 0;
    // Throws BsonReadException when the bytes are too few for the kind.
    virtual void BinaryDecode(const std::vector<std::uint8_t>& bytes) = 0;
    virtual std::string DataToString() const = 0;

    std::optional<std::string> keyId;
    GameDataType type;
    DateTime updatedAt;

protected:
    GameDataBase(std::optional<std::string> key, GameDataType dataType) : keyId(std::move(key)), type(dataType) {}
    // The kind's class name, for the text form.
    virtual const char* KindName() const = 0;
};

// Declares one kind: its data, its two constructors and its encoding.
#define KELMBRIDGE_GAME_DATA_KIND(Kind, DataType, Code, Initial)                              \
    class Kind : public GameDataBase {                                                        \
    public:                                                                                   \
        explicit Kind(std::optional<std::string> key) : GameDataBase(std::move(key), Code) {} \
        Kind(std::optional<std::string> key, DataType value)                                  \
            : GameDataBase(std::move(key), Code), data(std::move(value)) {}                   \
        std::vector<std::uint8_t> BinaryEncode() const override;                              \
        void BinaryDecode(const std::vector<std::uint8_t>& bytes) override;                   \
        std::string DataToString() const override;                                            \
        DataType data = Initial;                                                              \
                                                                                              \
    protected:                                                                                \
        const char* KindName() const override { return #Kind; }                               \
    }

KELMBRIDGE_GAME_DATA_KIND(GameDataString, std::string, GameDataType::String, {});
KELMBRIDGE_GAME_DATA_KIND(GameDataBinary, std::vector<std::uint8_t>, GameDataType::Binary, {});
KELMBRIDGE_GAME_DATA_KIND(GameDataBoolean, bool, GameDataType::Boolean, false);
// A UTF-16 code unit, sent in two bytes.
KELMBRIDGE_GAME_DATA_KIND(GameDataInt8, char16_t, GameDataType::Int8, 0);
KELMBRIDGE_GAME_DATA_KIND(GameDataInt16, int16_t, GameDataType::Int16, 0);
KELMBRIDGE_GAME_DATA_KIND(GameDataInt32, int32_t, GameDataType::Int32, 0);
KELMBRIDGE_GAME_DATA_KIND(GameDataFloat, float, GameDataType::Float, 0.0f);
KELMBRIDGE_GAME_DATA_KIND(GameDataDouble, double, GameDataType::Double, 0.0);

#undef KELMBRIDGE_GAME_DATA_KIND

}  // namespace Kelmbridge
