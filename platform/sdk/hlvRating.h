#pragma once
// The publisher SDK's rate-the-app prompts
// ("com.halvaneworks.hlvengineandroid.hlvRatingEngineWrapper"), and the SDK's
// free disk space ("com.halvaneworks.hlvengineandroid.hlvDiskUtilsEngineWrapper").

#include <cstdint>

class hlvRating {
public:
    static constexpr const char* HLVRATING_NOTIFICATION_RATING_ALERT_OPENED =
        "HLVRATING_NOTIFICATION_RATING_ALERT_OPENED";
    static constexpr const char* HLVRATING_NOTIFICATION_RATING_ALERT_CLOSED =
        "HLVRATING_NOTIFICATION_RATING_ALERT_CLOSED";

    static bool canShowMainMenuRateButton();
    static void mainMenuGiveFeedback();
    static void mainMenuRateApp();
    static void userDidSignificantEvent();
    static void enableRatingsPrompt();
    static void disableRatingsPrompt();
};

class hlvDiskUtils {
public:
    // Free space as the native side counts it.
    static std::int64_t availableDiskSpace();
};
