#pragma once
// Ties the engine's player profiles to the social login: the current record
// always belongs to the signed-in social user, or to the guest "local". It
// switches players when the social login reports another user, moves save
// files left by older builds or by a guest who signs in, sets a newly
// current player up, saves the current player, and hands out the sign-in,
// sign-out and profile tasks. It is the game's way to the current save
// record (Data).
//
//   KoPlayerManager::Start();                     // last in the back end's start-up
//   KoPlayerData* player = KoPlayerManager::Data();
//   auto login = KoPlayerManager::Instance().Login(KoHlvSdkLogin::LoginType::Ui, "Options", onLogin);
//   KoBackEnd::Instance().StartTask(login);
//
// Main thread only; Instance may be reached from any thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/config/values/VoValueEnums.h"
#include "engine/core/app/VoPlayer.h"
#include "game/backend/KoHlvSdkLogin.h"

class KoBackgroundTask;
class KoBgTaskHlvProfile;
class KoBgTaskLogin;
class KoBgTaskLogout;
class KoConflictDataResponseEntry;
class KoGsConflictData;
class KoGsSyncRequestData;
class KoGsSyncResponseData;
class KoPlayerData;

class KoPlayerManager {
public:
    using Text = std::optional<std::string>;
    using TaskCallback = std::function<void(KoBackgroundTask& task)>;
    static constexpr const char* Name = "KoPlayerManager";

    // What a newly current player is set up with beyond its record: the
    // reminder manager and the rewarded-video manager (with the data-usage
    // limit). Their owners install them; without them nothing is called.
    struct UserSetupHooks {
        std::function<void()> TouchNotificationManager;
        std::function<void(bool limitDataUsage)> UpdateRewardedVideoConsent;
    };

    static KoPlayerManager& Instance();
    // Creates the instance and remembers the last player id stored at start-up.
    static void Start();

    KoPlayerManager(const KoPlayerManager&) = delete;
    KoPlayerManager& operator=(const KoPlayerManager&) = delete;

    // -- the current player ---------------------------------------------------
    static VoPlayer& CurrentPlayer();
    // The current record as KoPlayerData; asserts and gives null when the
    // profile holds another record type.
    static KoPlayerData* Data();
    // The social login holds a user, and that user is signed in (not a guest);
    // false before the SDK glue is up.
    static bool IsAuthenticated();
    std::shared_ptr<KoLumoUserData> LumoUserData() const;
    std::shared_ptr<KoLumoAdkInfo> LumoAdkInfo() const;
    std::shared_ptr<KoGsConflictData> PlayerDataConflicts() const;
    // Logged into the game server without an ADK conflict.
    bool IsLoggedIn() const;

    // Writes the current player's file when it has unsaved changes.
    static void SaveCurrentPlayer();

    // -- switching ----------------------------------------------------------------
    void OnLumoLoginStatusChange();
    void SwitchPlayers();
    void SetupForUser();
    // The save-file migrations; each answers whether it acted. None
    // overwrites a file of the target id.
    bool CheckFor060To070Upgrade(const std::string& playerId);
    bool CheckForLocalDataFilenameBug();
    bool CheckForAuthenticationPromotion();

    // -- player-data sync (KoPlayerDataSync.cpp) ------------------------------------
    // A cached request is always resent unchanged before a new one is built.
    static void TrySchedulePlayerDataSync(bool dirtyDataOnly, bool ignoreThrottle, bool suppressSend);
    // True: hold the sync back.
    static bool ThrottleSyncRequest();
    static void SendSyncRequest(const std::string& requestDataJson, const VoEngineFilePath& responseCachePath,
                                bool resending);
    static void SendSyncRequest(KoGsSyncRequestData& requestData, const VoEngineFilePath& responseCachePath,
                                bool resending);
    // Applies the staged sync reply of the current player; whether data changed.
    bool TryPromotePlayerData(bool skipUnsafePromotion);
    bool PromotePlayerDataInternal(KoPlayerData& playerData, bool skipUnsafePromotion);
    VoMergeRule SyncActionToMergeRule(const KoGsSyncResponseData& responseData, VoMergeRule defaultResult) const;
    static bool Promote(KoPlayerData& playerData, VoMergeRule mergeRule, KoGsSyncResponseData& response);
    bool AreAdkConflictsWaitingToBeResolved() const;
    // Selects the entry's ADK (the current one for null) and adopts its copy.
    void ResolveAdkConflict(const std::shared_ptr<KoConflictDataResponseEntry>& conflictEntry,
                            KoHlvSdkLogin::CompletionCallback callback);
    // Makes the game server use the two above for its resolution and its
    // sync after login.
    static void InstallGameServerHooks();

    // -- tasks (created, not started) ---------------------------------------------
    std::shared_ptr<KoBgTaskLogin> Login(KoHlvSdkLogin::LoginType loginType, const std::string& uiTag,
                                         TaskCallback onLogin);
    std::shared_ptr<KoBgTaskLogout> Logout(TaskCallback onLogout);
    std::shared_ptr<KoBgTaskHlvProfile> PresentProfileUi(const Text& uiTag, TaskCallback onComplete);

    static void Log(const std::string&) {}
    static void LogWarning(const std::string&) {}
    static void LogError(const std::string& message);

    static void SetUserSetupHooks(UserSetupHooks hooks);
    static UserSetupHooks CurrentUserSetupHooks();

    const Text& LastPlayerIdOnStartup() const noexcept { return _lastPlayerIdOnStartup; }
    bool InitialLaunchLogin() const noexcept { return _initialLaunchLogin; }
    // Tests: as at creation, subscribed to the social login in place now.
    void ResetForTests();

private:
    template <class T>
    friend class VoLockedSingleton;
    KoPlayerManager() = default;
    void InitializeInstance();
    void Subscribe();

    Text _lastPlayerIdOnStartup;
    bool _initialLaunchLogin = true;
    int _statusListener = 0;
    const KoHlvSdkLogin* _statusTracker = nullptr;
};
