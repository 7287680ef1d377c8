#include "platform/sdk/hlvUnavailableModules.h"

#include "platform/sdk/HlvCall.h"

using Text = std::optional<std::string>;

void hlvSplash::setNewsletterSent(bool) { HlvCall::NotImplemented(); }
bool hlvSplash::getNewsletterSent() { HlvCall::NotImplemented(); }
Text hlvSplash::splashMenuImageNormal() { HlvCall::NotImplemented(); }
Text hlvSplash::splashMenuImageHighlighted() { HlvCall::NotImplemented(); }

void hlvAlertUtils::showGenericErrorAlert(const Text&) { HlvCall::NotImplemented(); }
void hlvAlertUtils::showCustomAlert(const Text&, const Text&) { HlvCall::NotImplemented(); }
void hlvAlertUtils::showWithFixedSizeText() { HlvCall::NotImplemented(); }
void hlvAlertUtils::fixFontSize() { HlvCall::NotImplemented(); }

bool hlvLegacyDeviceManager::checkForDeviceGeneration() { HlvCall::NotImplemented(); }
bool hlvLegacyDeviceManager::checkForDeviceGenerationDisplayAlert(bool, const Text&, const Text&, const Text&) {
    HlvCall::NotImplemented();
}
std::int32_t hlvLegacyDeviceManager::commonDeviceNameForIdentifier(const Text&, std::int32_t) {
    HlvCall::NotImplemented();
}

void hlvPushNotificationManager::registerForPushNotifications() { HlvCall::NotImplemented(); }
void hlvPushNotificationManager::setIconBadgeNumber(std::int32_t) { HlvCall::NotImplemented(); }

bool hlvAppManager::launchApp(const Text&) { HlvCall::NotImplemented(); }
bool hlvAppManager::launchAppWithParams(const Text&, const Text&) { HlvCall::NotImplemented(); }
bool hlvAppManager::isAppInstalled(const Text&) { HlvCall::NotImplemented(); }
void hlvAppManager::launchStoreWithApp(const Text&) { HlvCall::NotImplemented(); }
bool hlvAppManager::isHalvaneGamesAppInstalled() { HlvCall::NotImplemented(); }
void hlvAppManager::launchStoreWithHalvaneGamesApp() { HlvCall::NotImplemented(); }
bool hlvAppManager::launchOrInstallHalvaneGamesApp() { HlvCall::NotImplemented(); }
bool hlvAppManager::launchHalvaneGamesAppStrategyGuideWithWrappingID(const Text&) { HlvCall::NotImplemented(); }
bool hlvAppManager::launchHalvaneGamesAppStrategyGuideWithWrappingIDChapterIndexPageIndex(const Text&, std::uint32_t,
                                                                                          std::uint32_t) {
    HlvCall::NotImplemented();
}
bool hlvAppManager::openReferralURL(const Text&) { HlvCall::NotImplemented(); }
void hlvAppManager::cancelCurrentReferral() { HlvCall::NotImplemented(); }
bool hlvAppManager::launchHalvaneGamesAppWithForum() { HlvCall::NotImplemented(); }
bool hlvAppManager::launchHalvaneGamesAppWithForum(const Text&) { HlvCall::NotImplemented(); }
