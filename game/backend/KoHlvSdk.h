#pragma once
// The game's one point of contact with the publisher's platform SDK and,
// through it, the social identity SDK. Owns the SDK settings and the social
// login tracker; at creation it subscribes to the SDK notifications the game
// cares about, installs the policy listener that turns the player's consent
// into the data-usage limit, and prepares the start-up login task. It keeps
// the last deep link of the game's own scheme and parses the SDK's app data
// key notifications.
//
//   KoHlvSdk::Start();
//   auto login = KoHlvSdk::Instance().FrontEndLoginTask();
//   if (KoHlvSdk::Instance().IsLoggedIntoLumo()) ...
//
// Creation may happen on any thread; everything else runs on the main thread.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/base/VoLockedSingleton.h"
#include "game/backend/KoHlvSdkLogin.h"
#include "platform/engine/Component.h"
#include "platform/sdk/NotificationCenter.h"

class KoBackgroundTask;
class KoBgTaskHlvLogin;
class KoBgTaskHlvProfile;
class VoJsonDictionary;

class KoHlvSdkSettings {
public:
    static constexpr const char* Name = "KoHlvSdkSettings";
    // Reads the social SDK's application id once and asserts it is set.
    KoHlvSdkSettings();
    std::optional<std::string> LumoAppId;
    std::string BundleIdentifier() const;
};

class KoHlvSdk {
public:
    using Text = std::optional<std::string>;
    using NotificationCallback = std::function<void(const std::string& notification)>;
    using TaskCompletion = std::function<void(KoBackgroundTask&)>;

    static constexpr const char* Name = "KoHlvSdk";
    // The game's URL scheme; deep links of other schemes are ignored.
    static constexpr const char* DeepLinkScheme = "quistmarrows";
    static constexpr const char* TargetedAdvertisingPolicy = "THIRDPARTYTARGETEDADVERTISING";

    static KoHlvSdk& Instance() { return VoLockedSingleton<KoHlvSdk>::Instance(); }
    static void Start() { (void)Instance(); }
    // The glue once it is up, else null; never creates it.
    static KoHlvSdk* TryGetInstance() noexcept { return VoLockedSingleton<KoHlvSdk>::TryGetInstance(); }

    ~KoHlvSdk();

    std::unique_ptr<KoHlvSdkSettings> SdkSettings;
    std::unique_ptr<KoHlvSdkLogin> SdkLogin;
    // The last limit passed to the SDK.
    bool LimitDataUsage = false;

    // The start-up task the first time, then a task complete from the start.
    std::shared_ptr<KoBgTaskHlvLogin> FrontEndLoginTask();
    void SetFrontEndLoginTask(std::shared_ptr<KoBgTaskHlvLogin> task);

    // -- notifications --------------------------------------------------------
    // The source only names the caller.
    static void AddNotificationObserver(const std::string& source, const NotificationHandler& handler,
                                        const std::string& notificationName);
    static void AddNotificationObserver(const NotificationHandler& handler, const std::string& notificationName);
    static void RemoveNotificationObserver(const std::string& source, const NotificationHandler& handler,
                                           const std::string& notificationName);
    static void RemoveNotificationObserver(const NotificationHandler& handler, const std::string& notificationName);
    // Null for an empty text or one that is not a JSON object.
    static std::shared_ptr<VoJsonDictionary> NotificationToDictionary(const std::string& notification);

    static void Log(const std::string& message, const std::string& notification = std::string());
    static void LogWarning(const std::string& message, const std::string& notification = std::string());
    static void LogError(const std::string& message, const std::string& notification = std::string());

    // -- the social user, read live -------------------------------------------
    bool HlvLumoIsInitialized() const;
    bool IsHlvLumoInitializedWithMessage() const;
    bool HlvLumoIsAuthenticated() const;
    bool HlvLumoPreviousWasAuthenticated() const;
    Text HlvLumoCurrentLumoId() const;
    Text HlvLumoPreviousLumoId() const;
    Text HlvLumoCurrentLumoDisplayName() const;
    Text HlvLumoCurrentLumoUsername() const;
    void LogLumoInternalStatus() const {}
    bool IsLoggedIntoLumo() const;
    void GetNewLumoToken();

    // -- screens ----------------------------------------------------------------
    std::shared_ptr<KoBgTaskHlvProfile> PresentProfile(const Text& uiTag, TaskCompletion onComplete);
    void ShowPrivacy();
    void ShowTerms();
    void ShowSupport();

    // -- ADK notifications and deep links -------------------------------------
    static std::shared_ptr<KoLumoAdkInfo> ParseAdkNotification(const std::string& notification,
                                                               const std::shared_ptr<KoLumoAdkInfo>& held);
    static std::string CurrentDeepLink();
    static void ClearDeepLink();
    static void ParseDeepLink(const Text& deepLink);

    // Drops the observers and the login tracker and builds both again, as at
    // creation (tests).
    void ResetForTests();

private:
    friend class VoLockedSingleton<KoHlvSdk>;
    KoHlvSdk();
    void InitializeInstance() { Initialize(); }
    void Initialize();
    void RemoveObservers();

    void OnMainMenu(const std::string& notification);
    void OnPlacementContentOpened(const std::string& notification);
    void OnPlacementContentClosed(const std::string& notification);
    void OnPlacementPayload(const std::string& notification);
    void OnContinue(const std::string& notification);
    void OnApplicationResumed(const std::string& notification);
    void OnBrandingCompleted(const std::string& notification);
    void OnDeferredDeepLink(const std::string& notification);
    void WillShowPolicies(const std::string& policies);
    void OnPoliciesCompleted(const std::string& policies);

    std::shared_ptr<KoBgTaskHlvLogin> _hlvStartupLoginTask;
    static std::string& CurrentDeepLinkStore();
};

// A component of the first scene: attaches the native message handler on a
// phone whose SDK is up, initialises the social SDK, and activates the login
// tracker on every platform.
class KoHlvSdkInitializer : public platform::Component {
protected:
    void Awake() override;
};
