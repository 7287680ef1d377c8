#pragma once
// The publisher SDK's module for the social identity service: who the current
// and previous users are, the sign-in, profile and newsletter screens, logout,
// the display name and the app data key. Calls
// "com.halvaneworks.hlvengineandroid.hlvLumoEngineWrapper" (HlvCall.h). The
// queries answer at once; screens, logout and key operations answer later as
// notifications (hlvCommon.h).

#include <optional>
#include <string>

class hlvLumo {
public:
    using Text = std::optional<std::string>;

    // Null and empty answers are handed over unchanged.
    static Text currentLumoId();
    static Text currentLumoEmail();  // unavailable
    // Java "isCurrentAuthenticated", as isCurrentAuthenticated.
    static bool isAuthenticated();
    static bool isCurrentGuest();
    static Text lastLumoId();
    static bool isLastGuest();
    static void logoutCurrentUser();
    static void presentSignIn();
    static void presentProfile();
    static bool isLumoInitialized();
    static void performCrossAppLogin();
    static Text currentLumoDisplayName();
    static void changeLumoDisplayName(const Text& lumoDisplayName);
    static void fetchCurrentAppDataKey();
    static void selectLumoAppDataKey(const Text& key);
    static void fetchCurrentLumoProfilePicture();  // unavailable
    static bool isCurrentAuthenticated();
    static bool isCurrentPersonalized();
    static void presentNewsletterSignup();
    static void presentNewsletterSignupWithOrigin(const Text& origin);
    static void presentProfileWithOrigin(const Text& origin);
    static void presentSignInWithOrigin(const Text& origin);
};
