#pragma once
// The entry of the social SDK layer: the scene object "LumoSocialManager"
// that receives the native layer's replies, the login-state queries, guest
// login, logout, plugin login and connection, the merge policy, the
// publisher account-login state and a few screens. Calls follow
// LumoCallbackManager.h.
//
//   LumoSocial::Initialize(nullptr);   // makes the reply object; no native call
//   LumoSocial::LoginWith(LumoConstants::CONNECT_PLUGIN_FACEBOOK, done);

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/social/LumoCallbacks.h"

// The social plugins by their key names.
struct LumoConstants {
    static constexpr const char* CONNECT_PLUGIN_FACEBOOK = "Facebook";
    static constexpr const char* CONNECT_PLUGIN_GPLUS = "Google+";
    static constexpr const char* CONNECT_PLUGIN_TWITTER = "Twitter";
};

// The publisher account-login state.
enum class LumoDXNState : std::int32_t { Enabled = 0, NoPermission = 1, OptedOut = 2, None = 3 };

class LumoSocial : public platform::Component {
public:
    using Text = std::optional<std::string>;

    static constexpr const char* moduleName = "LumoSocialManager";

    // Makes the reply object when there is none (never made, or destroyed):
    // a "LumoSocialManager" object kept across scene loads, with a LumoSocial
    // and a LumoCallbackManager. The callback is never called.
    static void Initialize(LumoCompletionCallback callback);
    // The reply object, or null.
    static platform::SceneObject* instance();

    // Ignores the first two arguments: the reply goes to the completion handler.
    static void InitializeLumo(const Text& callbackModule, const Text& callbackName, const Text& pid);
    static void OnStart();
    static void OnStop();
    static void EnableDefaultMergePolicy();
    static bool IsInitialized();
    static bool IsLoggedIn();
    static bool IsLoggedInAsGuest();
    static bool IsPersonalized();
    static bool IsAuthenticated();
    static bool IsPluginReady(const Text& pluginKeyName);
    static void LoginAsGuest(LumoCompletionCallback callback);
    static void LogOut(LumoCompletionCallback callback);
    static void LoginWith(const Text& pluginKeyName, LumoCompletionCallback callback);
    static void ConnectTo(const Text& pluginKeyName, LumoCompletionCallback callback);
    static void CheckReadinessOf(const Text& pluginKeyName, LumoReadinessCallback callback);
    static void DisconnectFrom(const Text& pluginKeyName, LumoCompletionCallback callback);
    // Stays registered for the life of the process; every merge reply calls it.
    static void SetMergePolicy(LumoMergePolicy policy);
    static Text VolatileLumoId();
    // "Enabled", "NoPermission", "OptedOut" exactly; anything else is None.
    static LumoDXNState GetDXNState();
    static void NativeLog(const Text& tag, const Text& message);
    // No effect on this platform.
    static void SetIgnoreFacebookUrls(bool ignore);
    static void ShowFindFriendsScene(LumoSceneCallback callback);
    static void ShowFindFriendsScreen(LumoSceneCallback callback);
    // The account-login listener: taken by the first event.
    static void RegisterDXNEventListener(HalvaneDXNListener listener);
    static void CheckCrossAppLogin(LumoCompletionCallback callback);
    // Older screens: each logs a warning and opens the publisher SDK's screen;
    // the callback is never called.
    static void ShowLoginScene(HalvaneSignUpSceneCallback callback);
    static void ShowAccountInfoScene(HalvaneSignUpSceneCallback callback);
    static void ShowSignUpEmailScene(HalvaneSignUpSceneCallback callback);

    // An error text is one that is present and not empty.
    static bool HasError(const Text& data);
    // Logs the error when there is one.
    static bool LogError(const Text& data);

private:
    static void LumoSocialSetIgnoreFacebookUrls(const std::string& flag);
};

// The native layer's settings by key: "LumoSettings." + group + "." +
// property. Values are texts; nothing is held on this side.
//
//   LumoSettings::General::SetLogLevel("Verbose");
//   LumoSettings::Text id = LumoSettings::General::ApplicationID();
class LumoSettings {
public:
    using Text = std::optional<std::string>;

    static Text GetSetting(const Text& settingName);
    static void SetSetting(const Text& settingName, const Text& value);

#define LUMO_SETTING(Group, Property)                                                  \
    static constexpr const char* Property##Key = "LumoSettings." #Group "." #Property; \
    static Text Property() { return GetSetting(std::string(Property##Key)); }          \
    static void Set##Property(const Text& value) { SetSetting(std::string(Property##Key), value); }

    struct General {
        LUMO_SETTING(General, ApplicationID)
        LUMO_SETTING(General, ServerURL)
        LUMO_SETTING(General, AutoSyncInterval)
        LUMO_SETTING(General, AutoGuestLogin)
        LUMO_SETTING(General, AutoCrossAppLogin)
        LUMO_SETTING(General, AutoInstallConfigUpdates)
        LUMO_SETTING(General, LogLevel)
        LUMO_SETTING(General, AllowForceDisconnect)
        LUMO_SETTING(General, NetworkTimeout)
        LUMO_SETTING(General, PhoneContactsUpdateInterval)
        LUMO_SETTING(General, ConfigUpdateInterval)
        LUMO_SETTING(General, DefaultNewUserName)
        LUMO_SETTING(General, DefaultResourcesPath)
        LUMO_SETTING(General, ThirdPartySource)
        LUMO_SETTING(General, AutoSendGiftOnGrantedRequest)
        LUMO_SETTING(General, SceneServerHost)
    };
    struct Facebook {
        LUMO_SETTING(Facebook, AutoUpdateContactsOnConnect)
        LUMO_SETTING(Facebook, ContactsUpdateInterval)
        LUMO_SETTING(Facebook, ApplicationId)
        LUMO_SETTING(Facebook, ReadPermissions)
        LUMO_SETTING(Facebook, AlwaysUseLiveContacts)
        LUMO_SETTING(Facebook, UseGraphAPIv1)
    };
    struct GooglePlus {
        LUMO_SETTING(GooglePlus, AutoUpdateContactsOnConnect)
        LUMO_SETTING(GooglePlus, ContactsUpdateInterval)
        LUMO_SETTING(GooglePlus, ClientID)
        LUMO_SETTING(GooglePlus, ShareContentURL)
    };
    struct IOS {
        LUMO_SETTING(IOS, InitGameCenterOnStartUp)
        LUMO_SETTING(IOS, BundleName)
        LUMO_SETTING(IOS, UseIDFAForDeviceID)
    };
    struct Twitter {
        LUMO_SETTING(Twitter, ConsumerKey)
        LUMO_SETTING(Twitter, ConsumerSecret)
        LUMO_SETTING(Twitter, CallbackURL)
        LUMO_SETTING(Twitter, AllowWebAuthFallback)
    };
    struct WelcomeBackToast {
        LUMO_SETTING(WelcomeBackToast, ShowOnAppStartup)
        LUMO_SETTING(WelcomeBackToast, ShowOnAuthentication)
        LUMO_SETTING(WelcomeBackToast, ShowOnPersonalization)
    };

#undef LUMO_SETTING
};
