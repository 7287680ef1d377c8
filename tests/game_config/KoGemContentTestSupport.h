#pragma once
// Shared by the gem content tests: registration before the first creation
// by type, decoding records from JSON text, and a stand-in level record.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/config/VoDictionary.h"
#include "engine/config/VoField.h"
#include "engine/config/VoJson.h"
#include "engine/config/VoJsonDom.h"
#include "engine/config/VoList.h"
#include "engine/config/VoValueFactory.h"
#include "engine/core/VoTypeRegistry.h"
#include "game/config/KoConfigEventPayloadUnion.h"
#include "game/config/KoConfigGemMix.h"
#include "game/config/KoConfigPattern.h"
#include "game/config/KoGameTypes.h"

// The parts of an event that payload rules read: the start flag, and the
// payloads, nested as in a level file.
class KoTestEvent : public VoDictionary<> {
public:
    VO_FIELD_AS(VoBool, VoReadOnlyBool, Active, true, VoValidityChecks::Default);
    VO_FIELD(VoList<KoConfigEventPayloadUnion>, Payloads, VoValidityChecks::Optional);
};

// The parts of a level that the records' name rules read: its gem mixes,
// events and patterns, and a list to nest records in. Registered under the
// level record's name, which is how the rules recognise a level.
class KoTestLevel : public VoDictionary<> {
public:
    VO_FIELD(VoEditableDictionary<KoConfigGemMix>, GemMixTable);
    VO_FIELD(VoList<KoConfigGemPiece>, Pieces);
    VO_FIELD(VoEditableDictionary<KoConfigPattern>, PatternTable, VoValidityChecks::Optional);
    VO_FIELD(VoEditableDictionary<KoTestEvent>, EventTable, VoValidityChecks::Optional);
};

inline void KoRegisterGemContentTestTypes() {
    KoRegisterGameTypes();
    static const bool registered = [] {
        VoRegisterType<KoTestLevel, VoDictionary<>>(VoModuleNames::Game, "Quorvalen.Game.Config", "KoConfigLevel");
        VoRegisterType<KoTestEvent, VoDictionary<>>(VoModuleNames::Game, "Quorvalen.Game.Config.Tests", "KoTestEvent");
        return true;
    }();
    (void)registered;
}

inline std::shared_ptr<boost::json::value> KoParseJson(std::string_view text) {
    VoJsonParseResult parsed = VoJson::Parse(text);
    EXPECT_NE(parsed.Value, nullptr) << parsed.Error << "\n" << text;
    return parsed.Value ? parsed.Value : std::make_shared<boost::json::value>();
}

inline void KoDecode(VoValue& value, std::string_view json) {
    value.Decode(*KoParseJson(json), VoValueSource::Downloaded);
    ASSERT_EQ(value.DecodeException(), nullptr) << value.DecodeException()->message;
}

// A record decoded from JSON; records whose constructor takes checks get
// Default, as the type factory gives them.
template <class T>
std::shared_ptr<T> KoDecoded(std::string_view json) {
    std::shared_ptr<T> value;
    if constexpr (std::is_default_constructible_v<T>) {
        value = std::make_shared<T>();
    } else {
        value = std::make_shared<T>(VoValidityChecks::Default);
    }
    KoDecode(*value, json);
    return value;
}

class KoGemContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        KoRegisterGemContentTestTypes();
        VoValueFactory::ResetForTests();
    }
    void TearDown() override { VoValueFactory::ResetForTests(); }
};

// The rule's answer as text: "" for a valid record.
inline std::string KoRuleText(const VoValue& value) { return value.DoCustomValidation().value_or(std::string()); }
