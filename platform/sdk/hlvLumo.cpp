/*
 * Forwards identity queries and user actions to a Java wrapper class, one static call for each
 * available operation. Queries return Java's answer directly and nothing is cached here, so asking
 * again after a login or logout makes a new call. Actions return void, so their outcome cannot be
 * read from the call itself.
 */
#include "platform/sdk/hlvLumo.h"

#include "platform/sdk/HlvCall.h"

namespace {
constexpr const char* Java = native::javaclass::HlvLumo;
}

hlvLumo::Text hlvLumo::currentLumoId() { return HlvCall::String(Java, "currentLumoId"); }
// No return statement follows because NotImplemented throws, so control never reaches the end of
// this non-void function.
hlvLumo::Text hlvLumo::currentLumoEmail() { HlvCall::NotImplemented(); }
bool hlvLumo::isAuthenticated() { return HlvCall::Bool(Java, "isCurrentAuthenticated"); }
bool hlvLumo::isCurrentGuest() { return HlvCall::Bool(Java, "isCurrentGuest"); }
hlvLumo::Text hlvLumo::lastLumoId() { return HlvCall::String(Java, "lastLumoId"); }
bool hlvLumo::isLastGuest() { return HlvCall::Bool(Java, "isLastGuest"); }
void hlvLumo::logoutCurrentUser() { HlvCall::Void(Java, "logoutCurrentUser"); }
void hlvLumo::presentSignIn() { HlvCall::Void(Java, "presentSignIn"); }
void hlvLumo::presentProfile() { HlvCall::Void(Java, "presentProfile"); }
bool hlvLumo::isLumoInitialized() { return HlvCall::Bool(Java, "isLumoInitialized"); }
void hlvLumo::performCrossAppLogin() { HlvCall::Void(Java, "performCrossAppLogin"); }
hlvLumo::Text hlvLumo::currentLumoDisplayName() { return HlvCall::String(Java, "currentLumoDisplayName"); }
// Gives no result and stores nothing here; currentLumoDisplayName asks Java again for the name.
void hlvLumo::changeLumoDisplayName(const Text& lumoDisplayName) {
    HlvCall::Void(Java, "changeLumoDisplayName", {HlvCall::Text(lumoDisplayName)});
}
void hlvLumo::fetchCurrentAppDataKey() { HlvCall::Void(Java, "fetchCurrentAppDataKey"); }
void hlvLumo::selectLumoAppDataKey(const Text& key) {
    HlvCall::Void(Java, "selectLumoAppDataKey", {HlvCall::Text(key)});
}
void hlvLumo::fetchCurrentLumoProfilePicture() { HlvCall::NotImplemented(); }
bool hlvLumo::isCurrentAuthenticated() { return HlvCall::Bool(Java, "isCurrentAuthenticated"); }
bool hlvLumo::isCurrentPersonalized() { return HlvCall::Bool(Java, "isCurrentPersonalized"); }
void hlvLumo::presentNewsletterSignup() { HlvCall::Void(Java, "presentNewsletterSignup"); }
// The forms with an origin have Java names of their own, unlike modules that reuse one name with
// more arguments, so the suffix must stay in the method text.
void hlvLumo::presentNewsletterSignupWithOrigin(const Text& origin) {
    HlvCall::Void(Java, "presentNewsletterSignupWithOrigin", {HlvCall::Text(origin)});
}
void hlvLumo::presentProfileWithOrigin(const Text& origin) {
    HlvCall::Void(Java, "presentProfileWithOrigin", {HlvCall::Text(origin)});
}
void hlvLumo::presentSignInWithOrigin(const Text& origin) {
    HlvCall::Void(Java, "presentSignInWithOrigin", {HlvCall::Text(origin)});
}
