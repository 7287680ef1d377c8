#pragma once
// The publisher SDK's core manager module: SDK state, the support, privacy and
// terms screens, the web browser, the internet check, branding, the
// customer-support button and the policy listener. Each available operation is
// one static call on "com.halvaneworks.hlvengineandroid.hlvManagerEngineWrapper"
// (HlvCall.h); native failures reach the caller; unavailable operations throw
// VoNotImplementedException without a call.
//
//   bool online = hlvManager::checkForInternetConnectionAndAlert(false);
//   hlvManager::showCcsButtonWithPercent(0.5f, 0.25f, 0.1f, 0.1f, "shop");

#include <cstdint>
#include <optional>
#include <string>

#include "platform/sdk/HlvNativeStandIn.h"
#include "platform/sdk/NotificationCenter.h"
#include "platform/sdk/hlvUtils.h"

class hlvManager {
public:
    // An empty record the SDK answers with; FromJson throws
    // std::invalid_argument for a text that is not a JSON object.
    struct JsonList {
        static JsonList FromJson(const std::string& json);
    };

    static void setParentViewController();  // unavailable
    static std::int64_t userID();
    static void setUserID(std::int64_t userID);
    static std::int64_t sessionCount();
    static bool isInitialLaunch();
    static bool isFirstTime();  // unavailable
    static bool isInitialized();
    static void showMoreGames();
    static void showSupport();
    static void showPrivacy();
    static void showTerms();
    static void showWebBrowser(const std::optional<std::string>& startPage);
    static void removeWebBrowser();
    static bool checkForInternetConnection();
    static bool checkForInternetConnectionAndAlert(bool displayAlert);
    static bool startBranding();
    static void stopBranding();               // unavailable
    static void addPauseResumeDelegate();     // unavailable
    static void removePauseResumeDelegate();  // unavailable
    static bool isPaused();                   // unavailable
    static bool launchSDKByURLScheme(const std::optional<std::string>& urlScheme);
    static bool getDebugDictionary(std::optional<std::string>& jsonDebugDictionary);        // unavailable
    static void setDebugDictionary(const std::optional<std::string>& jsonDebugDictionary);  // unavailable

    // Customer-support button. Throws std::runtime_error when the native side
    // answers no array or fewer than four values.
    static hlvUtils::hlvRect createCcsButtonBounds(float widthPercentage, hlvUtils::hlvAnchorLocation horizontalAnchor,
                                                   hlvUtils::hlvAnchorLocation verticalAnchor);
    static void hideCcsButton();
    static bool isShowingCcsButton();
    // Throws std::invalid_argument without a rectangle.
    static void showCcsButton(const std::optional<hlvUtils::hlvRect>& buttonBounds);
    static void showCcsButton(const std::optional<hlvUtils::hlvRect>& buttonBounds,
                              const std::optional<std::string>& gameLocation);
    // Fractions of the screen from its top-left corner; each must lie in
    // [0, 1], else std::runtime_error "percentages must be between 0-1" and nothing is shown.
    static void showCcsButtonWithPercent(float xPercent, float yPercent, float widthPercent, float heightPercent,
                                         const std::optional<std::string>& location);
    static void showCcsButtonWithPixels(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                        const std::optional<std::string>& location);

    // Registers the handlers with the notification centre; no call of its own.
    static void addPolicyListener(const NotificationHandler& willShowPolicies,
                                  const NotificationHandler& onPoliciesCompleted);
    // Removes them from the centre (a console line for one that is not there),
    // then calls "removePolicyListener".
    static void removePolicyListener(const NotificationHandler& willShowPolicies,
                                     const NotificationHandler& onPoliciesCompleted);
    static bool didAcceptPolicyControl(const std::optional<std::string>& policyControl);
    static void setLimitEventAndDataUsage(bool limitData);
};
