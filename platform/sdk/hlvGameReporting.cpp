/*
 * Hands game events, placement requests and player context to a Java wrapper class as static calls
 * named by string. Calls with a single text go through WithText, and the other available ones
 * build their argument list in place. The custom event forms make a chain: key and value lists are
 * paired into a dictionary, the dictionary becomes JSON, and the serialized form makes the one
 * Java call. No state is kept on this side between calls. Operations that end in
 * HlvCall::NotImplemented reach no Java method.
 */
#include "platform/sdk/hlvGameReporting.h"

#include <stdexcept>

#include "platform/sdk/HlvCall.h"

using native::NativeValue;
namespace {
// Kept in an unnamed namespace, since the other SDK modules define a constant of the same name for
// their own class.
constexpr const char* Java = native::javaclass::HlvGameReporting;

// The compiler does not check the method text against Java, so a misspelling shows only when the
// call runs. An absent text still takes its place as the one argument.
void WithText(const char* method, const std::optional<std::string>& text) {
    HlvCall::Void(Java, method, {HlvCall::Text(text)});
}
}  // namespace

void hlvGameReporting::logMainMenuShown() { HlvCall::Void(Java, "logMainMenuShown"); }
void hlvGameReporting::logRateMenuCanceled() { HlvCall::Void(Java, "logRateMenuCanceled"); }
void hlvGameReporting::logOptionsShown() { HlvCall::Void(Java, "logOptionsShown"); }
void hlvGameReporting::logPurchaseMainMenuShown() { HlvCall::Void(Java, "logPurchaseMainMenuShown"); }
void hlvGameReporting::logPurchaseMainMenuClosed() { HlvCall::Void(Java, "logPurchaseMainMenuClosed"); }
void hlvGameReporting::logPurchasePayWallShown(const Text& paywallID) {
    WithText("logPurchasePayWallShown", paywallID);
}
void hlvGameReporting::logPurchasePayWallClosed(const Text& paywallID) {
    WithText("logPurchasePayWallClosed", paywallID);
}
void hlvGameReporting::logIAPbuttontapped(std::int32_t purchaseButton) {
    HlvCall::Void(Java, "logIAPbuttontapped", {NativeValue::Int(purchaseButton)});
}
void hlvGameReporting::logLevelStart(const Text& levelID) { WithText("logLevelStart", levelID); }
void hlvGameReporting::logLevelFinished(const Text& levelID) { WithText("logLevelFinished", levelID); }
void hlvGameReporting::logMiniGameStart(const Text& miniGameID) { WithText("logMiniGameStart", miniGameID); }
void hlvGameReporting::logMiniGameSkipped(const Text& miniGameID) { WithText("logMiniGameSkipped", miniGameID); }
void hlvGameReporting::logMiniGameFinished(const Text& miniGameID) { WithText("logMiniGameFinished", miniGameID); }
void hlvGameReporting::logAchievementEarned(const Text& achievementID) {
    WithText("logAchievementEarned", achievementID);
}
void hlvGameReporting::logGameHintRequested() { HlvCall::Void(Java, "logGameHintRequested"); }
void hlvGameReporting::logGameCompleted() { HlvCall::Void(Java, "logGameCompleted"); }
void hlvGameReporting::logRateMainMenuCanceled() { HlvCall::NotImplemented(); }

// The Java name has no Serialized suffix. Arguments go by position, so the two longs and the four
// trailing texts must keep this order; a swap would still compile.
bool hlvGameReporting::logCustomEventSerialized(const Text& name, std::int64_t _value, std::int64_t level,
                                                const Text& details1, const Text& details2, const Text& details3,
                                                const Text& additionalDetails) {
    return HlvCall::Bool(
        Java, "logCustomEvent",
        {HlvCall::Text(name), NativeValue::Long(_value), NativeValue::Long(level), HlvCall::Text(details1),
         HlvCall::Text(details2), HlvCall::Text(details3), HlvCall::Text(additionalDetails)});
}

bool hlvGameReporting::logCustomEvent(const Text& name, std::int64_t _value, std::int64_t level, const Text& details1,
                                      const Text& details2, const Text& details3,
                                      const std::optional<HlvStringDictionary>& additionalDetails) {
    const Text json = HlvUtilities::ConvertDictionaryOfStringsToJsonString(additionalDetails);
    return logCustomEventSerialized(name, _value, level, details1, details2, details3, json);
}

bool hlvGameReporting::logCustomEvent(const Text& name, std::int64_t value, std::int64_t level, const Text& details1,
                                      const Text& details2, const Text& details3, const TextList& additionalDetailsKeys,
                                      const TextList& additionalDetailsValues) {
    // The optional built here always holds a dictionary, so an empty key list is passed on as an
    // empty dictionary and not as the none case.
    return logCustomEvent(
        name, value, level, details1, details2, details3,
        std::optional<HlvStringDictionary>(PairKeysAndValues(additionalDetailsKeys, additionalDetailsValues)));
}

// Takes the value at each key's index, in key order. Keys {a, b} with values {1, 2, 3} give a=1
// and b=2, and the surplus 3 is ignored.
HlvStringDictionary hlvGameReporting::PairKeysAndValues(const TextList& keys, const TextList& values) {
    if (!keys) throw std::invalid_argument("additionalDetailsKeys is missing");
    // An empty key list needs no values, because the loop below then never reads them. Otherwise
    // this test keeps (*values)[i] in bounds, as operator[] makes no check.
    if (!keys->empty() && (!values || values->size() < keys->size())) {
        throw std::invalid_argument("additionalDetailsValues is missing or shorter than additionalDetailsKeys");
    }
    HlvStringDictionary dictionary;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        // Filling by emplace_back would accept a repeated key, so uniqueness is tested by hand.
        // Keys {a, b, a} throw at i = 2, and the partly filled dictionary is discarded.
        for (const auto& entry : dictionary) {
            if (entry.first == (*keys)[i]) {
                throw std::invalid_argument("An item with the same key has already been added. Key: " + (*keys)[i]);
            }
        }
        dictionary.emplace_back((*keys)[i], (*values)[i]);
    }
    return dictionary;
}

void hlvGameReporting::logCustomPlacement(const Text& placementName) { WithText("logCustomPlacement", placementName); }
void hlvGameReporting::preloadCustomPlacement(const Text& placementName) {
    WithText("preloadCustomPlacement", placementName);
}
void hlvGameReporting::logStrategyGuideRequested() { HlvCall::NotImplemented(); }
void hlvGameReporting::logContentGateShown() { HlvCall::NotImplemented(); }
void hlvGameReporting::logCustomEventImmediately(const Text&, std::int64_t, std::int64_t, const Text&, const Text&,
                                                 const Text&, const std::optional<HlvStringDictionary>&) {
    HlvCall::NotImplemented();
}
void hlvGameReporting::logCustomEventImmediately(const Text&, std::int64_t, std::int64_t, const Text&, const Text&,
                                                 const Text&, const TextList& additionalDetailsKeys,
                                                 const TextList& additionalDetailsValues) {
    // The pairs are dropped and only the exceptions count: a repeated key ends in
    // std::invalid_argument, well-formed lists in the not-implemented error.
    PairKeysAndValues(additionalDetailsKeys, additionalDetailsValues);
    HlvCall::NotImplemented();
}
void hlvGameReporting::logMobileAppTrackingCustomEvent(const Text& name) {
    WithText("logMobileAppTrackingCustomEvent", name);
}
void hlvGameReporting::logSurveyEvent() { HlvCall::NotImplemented(); }
void hlvGameReporting::dismissVisiblePlacement() { HlvCall::NotImplemented(); }
void hlvGameReporting::setSuppressPlacement(bool) { HlvCall::NotImplemented(); }
void hlvGameReporting::setPlayerSpend(float playerSpend) {
    HlvCall::Void(Java, "setPlayerSpend", {NativeValue::Float(playerSpend)});
}
void hlvGameReporting::setLastLevelPlayed(const Text& lastLevel) { WithText("setLastLevelPlayed", lastLevel); }
// The argument count tells this call from the single-text one, as both use the same Java name.
void hlvGameReporting::logRewardedVideoSeenWithProviderVideoLocation(const Text& provider, const Text& videoLocation) {
    HlvCall::Void(Java, "logRewardedVideoSeenWithProvider", {HlvCall::Text(provider), HlvCall::Text(videoLocation)});
}
void hlvGameReporting::logRewardedVideoSeenWithProvider(const Text& provider) {
    WithText("logRewardedVideoSeenWithProvider", provider);
}
