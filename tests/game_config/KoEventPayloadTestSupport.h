#pragma once
// Shared by the payload and tutorial record tests: unions decoded alone or
// inside a stand-in level, JSON comparison and log capture.

#include "KoGemContentTestSupport.h"

#include "engine/config/values/VoJson.h"
#include "game/config/KoConfigEventPayloadUnion.h"
#include "platform/engine/PlatformLog.h"

#include <memory>
#include <string>
#include <string_view>

// Captures the platform log for one scope and puts the previous sink back.
class KoLogCapture {
public:
    KoLogCapture() : sink(std::make_shared<platform::CapturingLogSink>()) {
        _previous = platform::PlatformLog::SetSink(sink);
    }
    ~KoLogCapture() { platform::PlatformLog::SetSink(_previous); }
    KoLogCapture(const KoLogCapture&) = delete;
    KoLogCapture& operator=(const KoLogCapture&) = delete;

    std::shared_ptr<platform::CapturingLogSink> sink;

private:
    std::shared_ptr<platform::LogSink> _previous;
};

// A pattern whose filter takes new pieces only, one that also takes blue
// ones, and one without a filter.
inline constexpr std::string_view kLevelPatterns = R"({
    "Intro": {"SymbolDefinitions": {"B": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]},
              "PatternData": ["B"]},
    "Drop": {"SymbolDefinitions": {"B": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]},
             "PatternData": ["B"],
             "Filter": {"_type": "Filter", "_value": {"RootNode": {"Operator": "Require",
                 "LeftOperand": {"_type": "Tag", "_value": "JustMade"}}}}},
    "OrDrop": {"SymbolDefinitions": {"B": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]},
               "PatternData": ["B"],
               "Filter": {"_type": "Filter", "_value": {"RootNode": {"Operator": "Or",
                   "LeftOperand": {"_type": "Tag", "_value": "JustMade"},
                   "RightOperand": {"_type": "Tag", "_value": "Blue"}}}}}})";

// A level with the mixes Reel and Board, the patterns above and the events
// Host (active, holding the payload under test), Goal2 (inactive) and Goal3
// (active).
struct KoPlacedPayload {
    std::shared_ptr<KoTestLevel> Level;
    KoConfigEventPayloadUnion* Union = nullptr;
    KoConfigEventPayload* Payload = nullptr;
};

inline KoPlacedPayload KoPlaceInLevel(std::string_view payloadUnion) {
    const std::string json = R"({"GemMixTable": {"Reel": {}, "Board": {}}, "PatternTable": )" +
                             std::string(kLevelPatterns) + R"(, "EventTable": {"Host": {"Payloads": [)" +
                             std::string(payloadUnion) +
                             R"(]}, "Goal2": {"Active": false}, "Goal3": {"Active": true}}})";
    KoPlacedPayload placed;
    placed.Level = KoDecoded<KoTestLevel>(json);
    auto* host = dynamic_cast<KoTestEvent*>(placed.Level->EventTable->FindChild("Host"));
    EXPECT_NE(host, nullptr);
    if (host == nullptr || host->Payloads->Count() != 1) return placed;
    placed.Union = host->Payloads->Item(0);
    placed.Payload = placed.Union != nullptr ? placed.Union->UnionValue() : nullptr;
    EXPECT_NE(placed.Payload, nullptr) << payloadUnion;
    return placed;
}

// The payload union's JSON with the record kind and the record's JSON.
inline std::string KoPayloadJson(std::string_view type, std::string_view value) {
    return R"({"_type": ")" + std::string(type) + R"(", "_value": )" + std::string(value) + "}";
}

// The rule's answer for a payload placed in the level: "" when it passes.
inline std::string KoRuleInLevel(std::string_view type, std::string_view value) {
    KoPlacedPayload placed = KoPlaceInLevel(KoPayloadJson(type, value));
    return placed.Payload != nullptr ? KoRuleText(*placed.Payload) : std::string("<no payload>");
}

// The same payload validated on its own, outside any level.
inline std::string KoRuleAlone(std::string_view type, std::string_view value) {
    auto payloadUnion = KoDecoded<KoConfigEventPayloadUnion>(KoPayloadJson(type, value));
    KoConfigEventPayload* payload = payloadUnion->UnionValue();
    return payload != nullptr ? KoRuleText(*payload) : std::string("<no payload>");
}

// Every key of expected is in actual with a matching value, in the same
// relative order; arrays match item by item.
inline ::testing::AssertionResult KoJsonContains(const boost::json::value& expected, const boost::json::value& actual,
                                                 const std::string& path = "") {
    if (expected.is_object()) {
        if (!actual.is_object()) return ::testing::AssertionFailure() << path << " is no object";
        std::size_t lastPlace = 0;
        for (const auto& member : expected.as_object()) {
            const boost::json::object& object = actual.as_object();
            auto found = object.find(member.key());
            const std::string at = path + "/" + std::string(member.key());
            if (found == object.end()) return ::testing::AssertionFailure() << at << " is missing";
            const auto place = static_cast<std::size_t>(found - object.begin());
            if (place < lastPlace) return ::testing::AssertionFailure() << at << " is out of order";
            lastPlace = place;
            if (auto inner = KoJsonContains(member.value(), found->value(), at); !inner) return inner;
        }
        return ::testing::AssertionSuccess();
    }
    if (expected.is_array()) {
        if (!actual.is_array() || actual.as_array().size() != expected.as_array().size())
            return ::testing::AssertionFailure() << path << " differs in length";
        for (std::size_t i = 0; i < expected.as_array().size(); ++i) {
            auto inner = KoJsonContains(expected.as_array()[i], actual.as_array()[i], path + "/" + std::to_string(i));
            if (!inner) return inner;
        }
        return ::testing::AssertionSuccess();
    }
    if (expected.is_number() && actual.is_number() && expected.to_number<double>() == actual.to_number<double>())
        return ::testing::AssertionSuccess();
    if (expected == actual) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << ": expected " << VoJson::Write(expected) << ", found "
                                         << VoJson::Write(actual);
}

// The value written with every source, parsed back.
inline boost::json::value KoEncoded(VoValue& value) { return *KoParseJson(value.ToJsonString(0, VoValueSource::Any)); }
