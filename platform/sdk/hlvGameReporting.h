#pragma once
// The publisher SDK's game reporting module: analytics events, content
// placements, attribution events and the support context (player spend, last
// level). Calls "com.halvaneworks.hlvengineandroid.hlvGameReportingEngineWrapper"
// (HlvCall.h). The game's analytics send every event through logCustomEventSerialized.
//
//   hlvGameReporting::logCustomEventSerialized("level_won", 0, 5, "level_won", "", "", R"({"moves":3})");

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/HlvUtilities.h"

class hlvGameReporting {
public:
    using Text = std::optional<std::string>;
    using TextList = std::optional<std::vector<std::string>>;

    static void logMainMenuShown();
    static void logRateMenuCanceled();
    static void logOptionsShown();
    static void logPurchaseMainMenuShown();
    static void logPurchaseMainMenuClosed();
    static void logPurchasePayWallShown(const Text& paywallID);
    static void logPurchasePayWallClosed(const Text& paywallID);
    static void logIAPbuttontapped(std::int32_t purchaseButton);
    static void logLevelStart(const Text& levelID);
    static void logLevelFinished(const Text& levelID);
    static void logMiniGameStart(const Text& miniGameID);
    static void logMiniGameSkipped(const Text& miniGameID);
    static void logMiniGameFinished(const Text& miniGameID);
    static void logAchievementEarned(const Text& achievementID);
    static void logGameHintRequested();
    static void logGameCompleted();
    static void logRateMainMenuCanceled();  // unavailable

    // Java "logCustomEvent" (String, long, long, String, String, String, String).
    static bool logCustomEventSerialized(const Text& name, std::int64_t _value, std::int64_t level,
                                         const Text& details1, const Text& details2, const Text& details3,
                                         const Text& additionalDetails);
    // The dictionary as a JSON object text, a null String for none.
    static bool logCustomEvent(const Text& name, std::int64_t _value, std::int64_t level, const Text& details1,
                               const Text& details2, const Text& details3,
                               const std::optional<HlvStringDictionary>& additionalDetails);
    // Key i paired with value i, then the dictionary form. Throws
    // std::invalid_argument before any call for no keys, a repeated key, or
    // values missing or fewer than a non-empty key list.
    static bool logCustomEvent(const Text& name, std::int64_t value, std::int64_t level, const Text& details1,
                               const Text& details2, const Text& details3, const TextList& additionalDetailsKeys,
                               const TextList& additionalDetailsValues);

    static void logCustomPlacement(const Text& placementName);
    static void preloadCustomPlacement(const Text& placementName);
    static void logStrategyGuideRequested();  // unavailable
    static void logContentGateShown();        // unavailable
    // Unavailable; the key-and-value form pairs (and may fail as above) first.
    static void logCustomEventImmediately(const Text& name, std::int64_t _value, std::int64_t level,
                                          const Text& details1, const Text& details2, const Text& details3,
                                          const std::optional<HlvStringDictionary>& additionalDetails);
    static void logCustomEventImmediately(const Text& name, std::int64_t value, std::int64_t level,
                                          const Text& details1, const Text& details2, const Text& details3,
                                          const TextList& additionalDetailsKeys,
                                          const TextList& additionalDetailsValues);
    static void logMobileAppTrackingCustomEvent(const Text& name);
    static void logSurveyEvent();                               // unavailable
    static void dismissVisiblePlacement();                      // unavailable
    static void setSuppressPlacement(bool suppressPlacements);  // unavailable
    static void setPlayerSpend(float playerSpend);
    static void setLastLevelPlayed(const Text& lastLevel);
    // Both call Java "logRewardedVideoSeenWithProvider", with two texts or one.
    static void logRewardedVideoSeenWithProviderVideoLocation(const Text& provider, const Text& videoLocation);
    static void logRewardedVideoSeenWithProvider(const Text& provider);

    // The keys-and-values pairing of the two forms above.
    static HlvStringDictionary PairKeysAndValues(const TextList& keys, const TextList& values);
};
