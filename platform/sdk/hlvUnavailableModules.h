#pragma once
// Publisher SDK modules that exist on other platforms only: every operation
// throws VoNotImplementedException at once and reaches no native class.
// Declared so that the SDK layer's interface is complete.

#include <cstdint>
#include <optional>
#include <string>

class hlvSplash {
public:
    static void setNewsletterSent(bool sent);
    static bool getNewsletterSent();
    static std::optional<std::string> splashMenuImageNormal();
    static std::optional<std::string> splashMenuImageHighlighted();
};

class hlvAlertUtils {
public:
    static void showGenericErrorAlert(const std::optional<std::string>& title);
    static void showCustomAlert(const std::optional<std::string>& title, const std::optional<std::string>& message);
    static void showWithFixedSizeText();
    static void fixFontSize();
};

class hlvLegacyDeviceManager {
public:
    static bool checkForDeviceGeneration();
    static bool checkForDeviceGenerationDisplayAlert(bool displayAlert, const std::optional<std::string>& title,
                                                     const std::optional<std::string>& message,
                                                     const std::optional<std::string>& dismissButtonTitle);
    static std::int32_t commonDeviceNameForIdentifier(const std::optional<std::string>& returnDeviceName,
                                                      std::int32_t bufferSize);
};

class hlvPushNotificationManager {
public:
    static void registerForPushNotifications();
    static void setIconBadgeNumber(std::int32_t badgeNumber);
};

class hlvAppManager {
public:
    using Text = std::optional<std::string>;
    static bool launchApp(const Text& bundleIdentifier);
    static bool launchAppWithParams(const Text& bundleIdentifier, const Text& parameterString);
    static bool isAppInstalled(const Text& bundleIdentifier);
    static void launchStoreWithApp(const Text& appID);
    static bool isHalvaneGamesAppInstalled();
    static void launchStoreWithHalvaneGamesApp();
    static bool launchOrInstallHalvaneGamesApp();
    static bool launchHalvaneGamesAppStrategyGuideWithWrappingID(const Text& wrappingID);
    static bool launchHalvaneGamesAppStrategyGuideWithWrappingIDChapterIndexPageIndex(const Text& wrappingID,
                                                                                      std::uint32_t chapterIndex,
                                                                                      std::uint32_t pageIndex);
    static bool openReferralURL(const Text& url);
    static void cancelCurrentReferral();
    static bool launchHalvaneGamesAppWithForum();
    static bool launchHalvaneGamesAppWithForum(const Text& id);
};
