#pragma once
// Shared by the gem content tests: registration before the first creation
// by type and decoding records from JSON text.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoValueFactory.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "game/config/KoConfigEventPayloadUnion.h"
#include "game/config/KoConfigGemMix.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoConfigPattern.h"
#include "game/config/KoGameTypes.h"

// Records placed inside a level for their name rules sit in the real level
// record, which is how the rules recognise a level.
using KoTestLevel = KoConfigLevel;
using KoTestEvent = KoConfigEvent;

inline void KoRegisterGemContentTestTypes() { KoRegisterGameTypes(); }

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
