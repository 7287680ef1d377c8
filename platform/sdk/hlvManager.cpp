/*
 * Forwards SDK state queries, screens and settings to a Java wrapper class, and adds checks and
 * conversions around the support button and the policy listener. Every way of showing the button
 * ends in one of the two showCcsButton overloads, which turn a rectangle into a float array; the
 * percent and pixel forms first build that rectangle. Policy handlers live in the shared
 * NotificationCenter and not in this class, so adding and removing must use the same handlers and
 * notification names.
 */
#include "platform/sdk/hlvManager.h"

#include <cmath>
#include <stdexcept>
#include <boost/json.hpp>

#include "platform/engine/PlatformLog.h"
#include "platform/engine/Screen.h"
#include "platform/sdk/HlvCall.h"
#include "platform/sdk/hlvCommon.h"

using native::NativeValue;
namespace {
constexpr const char* Java = native::javaclass::HlvManager;

// Both ends are allowed. A NaN gives false because every ordered comparison with it is false.
bool IsFraction(float value) { return value >= 0.0f && value <= 1.0f; }

// Asks the centre first, so a handler that was never added, or was already removed, leads to a log
// line instead of a removal. handlerName serves only that message.
void RemoveFromCentre(const NotificationHandler& handler, const char* notificationName, const char* handlerName) {
    NotificationCenter& centre = NotificationCenter::Instance();
    if (centre.HandlerSetHasObserver(handler, notificationName)) {
        centre.RemoveObserver(handler, notificationName);
    } else {
        platform::PlatformLog::Log(
            platform::LogLevel::Log,
            std::string("No instance of ") + handlerName + " in the NotificationHandlerSet for: " + notificationName);
    }
}

}  // namespace

// Parses the text only to validate it, then drops the value, as the record has no fields. The text
// {} passes, while [] and malformed text both throw.
hlvManager::JsonList hlvManager::JsonList::FromJson(const std::string& json) {
    // With an error code, parse reports bad syntax through error instead of throwing its own
    // exception, so both kinds of bad input leave as std::invalid_argument.
    boost::json::error_code error;
    boost::json::value value = boost::json::parse(json, error);
    if (error || !value.is_object()) throw std::invalid_argument("JsonList: not a JSON object");
    return JsonList{};
}

void hlvManager::setParentViewController() { HlvCall::NotImplemented(); }
std::int64_t hlvManager::userID() { return HlvCall::Long(Java, "userID"); }
void hlvManager::setUserID(std::int64_t userID) { HlvCall::Void(Java, "setUserID", {NativeValue::Long(userID)}); }
std::int64_t hlvManager::sessionCount() { return HlvCall::Long(Java, "sessionCount"); }
bool hlvManager::isInitialLaunch() { return HlvCall::Bool(Java, "isInitialLaunch"); }
// NotImplemented throws, which is why this and the other unavailable non-void functions here have
// no return statement.
bool hlvManager::isFirstTime() { HlvCall::NotImplemented(); }
bool hlvManager::isInitialized() { return HlvCall::Bool(Java, "isInitialized"); }
void hlvManager::showMoreGames() { HlvCall::Void(Java, "showMoreGames"); }
void hlvManager::showSupport() { HlvCall::Void(Java, "showSupport"); }
void hlvManager::showPrivacy() { HlvCall::Void(Java, "showPrivacy"); }
void hlvManager::showTerms() { HlvCall::Void(Java, "showTerms"); }
void hlvManager::showWebBrowser(const std::optional<std::string>& startPage) {
    HlvCall::Void(Java, "showWebBrowser", {HlvCall::Text(startPage)});
}
void hlvManager::removeWebBrowser() { HlvCall::Void(Java, "removeWebBrowser"); }
bool hlvManager::checkForInternetConnection() { return HlvCall::Bool(Java, "checkForInternetConnection"); }
bool hlvManager::checkForInternetConnectionAndAlert(bool displayAlert) {
    return HlvCall::Bool(Java, "checkForInternetConnectionAndAlert", {NativeValue::Bool(displayAlert)});
}
bool hlvManager::startBranding() { return HlvCall::Bool(Java, "startBranding"); }
void hlvManager::stopBranding() { HlvCall::NotImplemented(); }
void hlvManager::addPauseResumeDelegate() { HlvCall::NotImplemented(); }
void hlvManager::removePauseResumeDelegate() { HlvCall::NotImplemented(); }
bool hlvManager::isPaused() { HlvCall::NotImplemented(); }
bool hlvManager::launchSDKByURLScheme(const std::optional<std::string>& urlScheme) {
    return HlvCall::Bool(Java, "launchSDKByURLScheme", {HlvCall::Text(urlScheme)});
}
bool hlvManager::getDebugDictionary(std::optional<std::string>&) { HlvCall::NotImplemented(); }
void hlvManager::setDebugDictionary(const std::optional<std::string>&) { HlvCall::NotImplemented(); }

hlvUtils::hlvRect hlvManager::createCcsButtonBounds(float widthPercentage, hlvUtils::hlvAnchorLocation horizontalAnchor,
                                                    hlvUtils::hlvAnchorLocation verticalAnchor) {
    // The anchors travel as the texts from hlvUtils::AnchorName, not as enum numbers, so those
    // texts are part of the contract with Java.
    const std::optional<std::vector<float>> bounds = HlvCall::FloatArray(
        Java, "createCcsButtonBounds",
        {NativeValue::Float(widthPercentage), NativeValue::String(hlvUtils::AnchorName(horizontalAnchor)),
         NativeValue::String(hlvUtils::AnchorName(verticalAnchor))});
    // Guards the four index reads below, since operator[] on a vector is unchecked. Values after
    // the fourth are ignored.
    if (!bounds || bounds->size() < 4) {
        throw std::runtime_error("createCcsButtonBounds: the native side answered no rectangle");
    }
    return hlvUtils::hlvRect((*bounds)[0], (*bounds)[1], (*bounds)[2], (*bounds)[3]);
}

void hlvManager::hideCcsButton() { HlvCall::Void(Java, "hideCcsButton"); }
bool hlvManager::isShowingCcsButton() { return HlvCall::Bool(Java, "isShowingCcsButton"); }

void hlvManager::showCcsButton(const std::optional<hlvUtils::hlvRect>& buttonBounds) {
    if (!buttonBounds) throw std::invalid_argument("showCcsButton: no button bounds");
    const hlvUtils::hlvRect& r = *buttonBounds;
    // The order x, y, w, h matches the order in which createCcsButtonBounds reads its answer, so
    // that rectangle can be passed here as it is.
    HlvCall::Void(Java, "showCcsButton", {NativeValue::FloatArray(std::vector<float>{r.x, r.y, r.w, r.h})});
}

void hlvManager::showCcsButton(const std::optional<hlvUtils::hlvRect>& buttonBounds,
                               const std::optional<std::string>& gameLocation) {
    // Must come before the dereference below, because reading an empty optional with * is
    // undefined behaviour.
    if (!buttonBounds) throw std::invalid_argument("showCcsButton: no button bounds");
    const hlvUtils::hlvRect& r = *buttonBounds;
    HlvCall::Void(Java, "showCcsButton",
                  {NativeValue::FloatArray(std::vector<float>{r.x, r.y, r.w, r.h}), HlvCall::Text(gameLocation)});
}

void hlvManager::showCcsButtonWithPercent(float xPercent, float yPercent, float widthPercent, float heightPercent,
                                          const std::optional<std::string>& location) {
    // NaN is no fraction either.
    if (!IsFraction(xPercent) || !IsFraction(yPercent) || !IsFraction(widthPercent) || !IsFraction(heightPercent)) {
        throw std::runtime_error("percentages must be between 0-1");
    }
    // The size is read at the time of the call, so a button already shown is not recalculated here
    // if the screen size changes later.
    const auto width = static_cast<float>(platform::Screen::GetWidth());
    const auto height = static_cast<float>(platform::Screen::GetHeight());
    // On a 1920 by 1080 screen, 0.5, 0.25, 0.1 and 0.1 give about x 960, y 270, width 192 and
    // height 108. Horizontal values scale with the width, vertical ones with the height.
    showCcsButton(hlvUtils::hlvRect(width * xPercent, height * yPercent, width * widthPercent, height * heightPercent),
                  location);
}

// Takes the numbers as final pixels, with no scaling and no range check. The casts to float are
// exact up to 16,777,216.
void hlvManager::showCcsButtonWithPixels(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                         const std::optional<std::string>& location) {
    showCcsButton(hlvUtils::hlvRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                                    static_cast<float>(height)),
                  location);
}

void hlvManager::addPolicyListener(const NotificationHandler& willShowPolicies,
                                   const NotificationHandler& onPoliciesCompleted) {
    // Each handler is filed under its own name, and removePolicyListener looks it up under that
    // same name, so the two methods must change together.
    NotificationCenter::Instance().AddObserver(willShowPolicies, hlvCommon::HLV_POLICY_LISTENER_WILLSHOWPOLICIES);
    NotificationCenter::Instance().AddObserver(onPoliciesCompleted, hlvCommon::HLV_POLICY_LISTENER_ONPOLICIESCOMPLETED);
}

void hlvManager::removePolicyListener(const NotificationHandler& willShowPolicies,
                                      const NotificationHandler& onPoliciesCompleted) {
    // The two removals are independent: a missing first handler is logged and the second is still
    // tried. The Java call after them is made in either case.
    RemoveFromCentre(willShowPolicies, hlvCommon::HLV_POLICY_LISTENER_WILLSHOWPOLICIES, "willShowPolicies");
    RemoveFromCentre(onPoliciesCompleted, hlvCommon::HLV_POLICY_LISTENER_ONPOLICIESCOMPLETED, "onPoliciesCompleted");
    HlvCall::Void(Java, "removePolicyListener");
}

bool hlvManager::didAcceptPolicyControl(const std::optional<std::string>& policyControl) {
    return HlvCall::Bool(Java, "didAcceptPolicyControl", {HlvCall::Text(policyControl)});
}

void hlvManager::setLimitEventAndDataUsage(bool limitData) {
    HlvCall::Void(Java, "setLimitEventAndDataUsage", {NativeValue::Bool(limitData)});
}
