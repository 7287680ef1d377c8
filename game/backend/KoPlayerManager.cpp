/*
 * Carries a change of the social login through to the save files and the current record. The
 * listener set in Subscribe leads to OnLumoLoginStatusChange, which decides whether a switch is
 * due. SwitchPlayers then saves the current player, lets at most one migration act, switches the
 * engine's profile, records the ADK and ends in SetupForUser. The order matters, because the
 * migrations work on files on disk and on the player who is still current. Start belongs before
 * the first switch, since one migration depends on the player id it reads.
 */
#include "game/backend/KoPlayerManager.h"

#include <mutex>
#include <stdexcept>
#include <utility>

#include "engine/core/app/VoApplication.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoLockedSingleton.h"
#include "engine/core/files/VoEngineFilePath.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/core/files/VoPlainFileName.h"
#include "game/backend/KoBgTaskHlv.h"
#include "game/backend/KoBgTasks.h"
#include "game/backend/KoGameServer.h"
#include "game/backend/KoHlvSdk.h"
#include "game/backend/KoPlayerData.h"
#include "game/config/KoConfigAuthOffer.h"
#include "game/config/KoGameConfig.h"

namespace {

std::mutex& HookLock() {
    static std::mutex lock;
    return lock;
}
// Hands out a bare reference, so callers hold HookLock for as long as they use it.
KoPlayerManager::UserSetupHooks& Hooks() {
    static KoPlayerManager::UserSetupHooks hooks;
    return hooks;
}

// Null until the SDK exists. The SDK keeps ownership, so callers fetch the pointer afresh instead
// of storing it.
KoHlvSdkLogin* SocialLogin() {
    KoHlvSdk* sdk = KoHlvSdk::TryGetInstance();
    return sdk != nullptr ? sdk->SdkLogin.get() : nullptr;
}

// The main save file of a player id; none for an id that cannot name a file
// of its own (it would reach outside the folder).
std::optional<VoEngineFilePath> MainFileOf(const std::string& playerId) {
    if (!VoIsPlainFileName(playerId)) return std::nullopt;
    return VoEngineFilePath(VoEngineFolderTypes::PersistentDataPath, std::string(VoPlayerData::PlayerDataFolderName),
                            playerId, std::string(VoJsonFile::FileExtension));
}

// An id that cannot name a file also answers false, so "not Exists" alone does not prove that the
// id is usable as a target.
bool Exists(const std::string& playerId) {
    const std::optional<VoEngineFilePath> path = MainFileOf(playerId);
    return path && VoFileUtils::FileExists(*path);
}

// Copies the current player's main file to the id's file, then deletes the
// current player's files: only once the copy is in place.
bool CopyCurrentPlayerTo(const std::string& playerId) {
    VoPlayer& current = VoPlayerManager::Instance().CurrentPlayer();
    const std::optional<VoEngineFilePath> source = MainFileOf(current.PlayerId());
    const std::optional<VoEngineFilePath> target = MainFileOf(playerId);
    if (!source || !target || !VoFileUtils::FileExists(*source)) return false;
    try {
        // Both callers have already turned down an id that has a file, so no other save is
        // replaced here.
        VoFileUtils::CopyFile(*source, *target, true);
    } catch (const std::exception& error) {
        KoPlayerManager::LogError("Could not copy the player data of " + current.PlayerId() + " to " + playerId + ": " +
                                  error.what());
        return false;
    }
    if (!VoFileUtils::FileExists(*target)) return false;
    // Deletes the source files, so every failure above has to return before this point.
    current.ResetPlayerLocally();
    return true;
}

}  // namespace

// -- instance -------------------------------------------------------------------------

KoPlayerManager& KoPlayerManager::Instance() { return VoLockedSingleton<KoPlayerManager>::Instance(); }

void KoPlayerManager::InitializeInstance() {
    _initialLaunchLogin = true;
    Subscribe();
}

void KoPlayerManager::Subscribe() {
    KoHlvSdkLogin& login = *KoHlvSdk::Instance().SdkLogin;
    // Remembers which login object the listener number belongs to; ResetForTests compares it
    // before removing the listener.
    _statusTracker = &login;
    _statusListener = login.AddLumoLoginStatusChange([](KoHlvSdkLogin&) {
        // Looks the manager up at call time instead of capturing this, so a report that arrives
        // when there is no instance does nothing.
        if (KoPlayerManager* self = VoLockedSingleton<KoPlayerManager>::TryGetInstance()) {
            self->OnLumoLoginStatusChange();
        }
    });
}

void KoPlayerManager::Start() {
    KoPlayerManager& manager = Instance();
    // Kept apart from the live GetLastPlayerId, which can change once players switch. No value
    // here is what CheckFor060To070Upgrade takes as the sign of an older build.
    manager._lastPlayerIdOnStartup = VoPlayerManager::GetLastPlayerId();
    InstallGameServerHooks();
}

void KoPlayerManager::ResetForTests() {
    // A listener number means something only to the login that gave it out. If the SDK has been
    // replaced since, nothing is removed from the new login.
    if (KoHlvSdkLogin* login = SocialLogin(); login != nullptr && login == _statusTracker) {
        login->RemoveLumoLoginStatusChange(_statusListener);
    }
    _statusTracker = nullptr;
    _lastPlayerIdOnStartup.reset();
    _initialLaunchLogin = true;
    Subscribe();
}

void KoPlayerManager::SetUserSetupHooks(UserSetupHooks hooks) {
    std::lock_guard<std::mutex> lock(HookLock());
    Hooks() = std::move(hooks);
}

// Returns a copy made under the lock, so the caller can use it while another thread installs new
// hooks.
KoPlayerManager::UserSetupHooks KoPlayerManager::CurrentUserSetupHooks() {
    std::lock_guard<std::mutex> lock(HookLock());
    return Hooks();
}

// The message goes in as an argument of "{0}" and not as the format itself, so braces in a path or
// an exception text are not read as placeholders.
void KoPlayerManager::LogError(const std::string& message) { VoDebug::LogError("{0}", "KoPlayerManager: " + message); }

// -- the current player ----------------------------------------------------------------

VoPlayer& KoPlayerManager::CurrentPlayer() { return VoPlayerManager::Instance().CurrentPlayer(); }

KoPlayerData* KoPlayerManager::Data() { return CurrentPlayer().GetData<KoPlayerData>(); }

bool KoPlayerManager::IsAuthenticated() {
    // Before the back end starts the SDK glue there is no social login.
    const KoHlvSdk* sdk = KoHlvSdk::TryGetInstance();
    if (sdk == nullptr) return false;
    const std::shared_ptr<KoLumoUserData> user = sdk->SdkLogin->LumoUserData();
    return user != nullptr && user->Authenticated;
}

std::shared_ptr<KoLumoUserData> KoPlayerManager::LumoUserData() const {
    const KoHlvSdkLogin* login = SocialLogin();
    return login != nullptr ? login->LumoUserData() : nullptr;
}

std::shared_ptr<KoLumoAdkInfo> KoPlayerManager::LumoAdkInfo() const {
    const KoHlvSdkLogin* login = SocialLogin();
    return login != nullptr ? login->LumoAdkInfo() : nullptr;
}

std::shared_ptr<KoGsConflictData> KoPlayerManager::PlayerDataConflicts() const {
    const KoGameServer* server = KoGameServer::TryGetInstance();
    return server != nullptr ? server->PlayerConflictData() : nullptr;
}

bool KoPlayerManager::IsLoggedIn() const {
    const KoGameServer* server = KoGameServer::TryGetInstance();
    const KoHlvSdkLogin* login = SocialLogin();
    if (server == nullptr || login == nullptr || !server->IsPlayerLoggedIn() || login->HasAdkConflict()) return false;
    const std::shared_ptr<KoLumoAdkInfo>& info = login->LumoAdkInfo();
    // Checked only after the conflict exit above, so an ADK still to be chosen during a conflict
    // is not reported here.
    VoAssert::IsTrue(info != nullptr && !info->HasUnresolvedAdks() && info->CurrentAdk.has_value(),
                     "Logged in without a current ADK");
    return true;
}

void KoPlayerManager::SaveCurrentPlayer() {
    if (VoPlayerManager::Instance().IsPlayerValid()) VoApplication::SaveCurrentPlayer();
}

// -- switching ---------------------------------------------------------------------------

void KoPlayerManager::OnLumoLoginStatusChange() {
    const KoHlvSdkLogin* login = SocialLogin();
    if (login == nullptr || !login->HasLumoId()) return;
    VoPlayerManager& players = VoPlayerManager::Instance();
    const std::shared_ptr<KoLumoUserData> user = login->LumoUserData();
    // Compares as optionals, so a user without an id differs from every player: current "local"
    // against user "abc" is another user, "abc" against "abc" is not.
    const bool otherUser = user != nullptr && players.IsPlayerValid() &&
                           user->CurrentLumoId != std::optional<std::string>(players.CurrentPlayer().PlayerId());
    // The first report with an id switches even when the player is already the right one, so the
    // ADK and the user setup are applied once per launch.
    if (_initialLaunchLogin || !players.IsPlayerValid() || otherUser) SwitchPlayers();
    // Reached only by reports that carry an id; earlier ones leave the flag set for the first that
    // does.
    _initialLaunchLogin = false;
}

void KoPlayerManager::SwitchPlayers() {
    KoHlvSdkLogin* login = SocialLogin();
    const std::shared_ptr<KoLumoUserData> user = login != nullptr ? login->LumoUserData() : nullptr;
    if (!VoAssert::IsNotNull(user.get(), "Switching players without a social user")) return;
    // Must come before the migrations: they copy the file on disk and then delete the current
    // player's files, so unsaved changes would be lost.
    SaveCurrentPlayer();
    if (!VoAssert::IsTrue(user->CurrentLumoId.has_value() && !user->CurrentLumoId->empty(),
                          "The social user has no id")) {
        user->CurrentLumoId = std::string(VoPlayer::DefaultPlayerId);
    }
    const std::string userId = *user->CurrentLumoId;
    if (!VoIsPlainFileName(userId)) {
        // An id that cannot name a save file of its own keeps the player as is.
        LogError("Cannot switch to the player id '" + userId + "': it is not a plain file name");
        return;
    }
    try {
        // Runs before the switch, because the copying migrations read the player who is still
        // current. Once one has acted, the rest are skipped.
        if (!CheckFor060To070Upgrade(userId)) {
            if (!CheckForLocalDataFilenameBug()) CheckForAuthenticationPromotion();
        }
        VoPlayerManager::Instance().SwitchPlayers(userId, user->Authenticated);
    } catch (const std::exception& error) {
        LogError(std::string("Switching players failed: ") + error.what());
        // Leaves before the ADK and the setup, which would otherwise be written to whichever
        // record is current after the failure.
        return;
    }
    if (const KoHlvSdkLogin::Text adk = login->CurrentLumoAdk()) {
        KoPlayerData* data = Data();
        if (data != nullptr) {
            // Undefined and empty both count as never saved, so a first ADK gives no warning. A
            // differing one is only logged, and the login's value replaces it below.
            const std::optional<std::string> saved = data->Adk->IsUndefined() ? std::nullopt : data->Adk->Value();
            if (saved && !saved->empty() && *saved != *adk) {
                VoDebug::WarnProd("{0}",
                                  "KoPlayerManager: Current ADK value differs from previously saved value. "
                                  "Saved = " +
                                      *saved + "  Current ADK = " + *adk);
            }
            data->Adk->SetValue(adk);
        }
    }
    SetupForUser();
}

void KoPlayerManager::SetupForUser() {
    KoPlayerData* data = Data();
    if (data == nullptr) return;
    // -1 means the offer settings were not taken over yet. Once the level is, say, 12, later
    // switches skip this block, so the remaining appearances are not refilled. Without settings
    // the -1 stays and the next setup tries again.
    if (data->LevelNumberToShowAuthOffer->Value() == -1) {
        try {
            const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
            const std::shared_ptr<const KoConfigAuthOffer> offer =
                config && !config->AuthOfferSettings->IsNullReference() ? config->AuthOfferSettings->Value() : nullptr;
            if (offer) {
                data->LevelNumberToShowAuthOffer->SetValue(offer->LevelNumberOfFirstAuthOffer->Value());
                data->AuthOfferRemainingAutoAppearances->SetValue(offer->MaxAutomaticAppearances->Value());
            }
        } catch (const std::exception& error) {
            LogError(std::string("No sign-in offer settings: ") + error.what());
        }
    }
    UserSetupHooks hooks;
    {
        std::lock_guard<std::mutex> lock(HookLock());
        // Copied under the lock and called after its release: a hook that calls SetUserSetupHooks
        // would otherwise wait on a mutex its own thread holds.
        hooks = Hooks();
    }
    if (hooks.TouchNotificationManager) hooks.TouchNotificationManager();
    if (hooks.UpdateRewardedVideoConsent) {
        const KoHlvSdk* sdk = KoHlvSdk::TryGetInstance();
        hooks.UpdateRewardedVideoConsent(sdk != nullptr && sdk->LimitDataUsage);
    }
    data->SetInstallDate();
}

bool KoPlayerManager::CheckFor060To070Upgrade(const std::string& playerId) {
    const std::string local = VoPlayer::DefaultPlayerId;
    // MainFileOf is tested besides Exists because both paths are dereferenced for the move.
    // Example: no id at start-up, a "local" file and none for "abc" means that the "local" file
    // becomes that of "abc".
    if (_lastPlayerIdOnStartup.has_value() || !Exists(local) || playerId.empty() || playerId == local ||
        !MainFileOf(playerId) || Exists(playerId)) {
        return false;
    }
    VoDebug::LogProd("{0}", std::string("Detected upgrade from 0.6.0.16XX build..."));
    VoDebug::LogProd("{0}", "Promoting user data from local to " + playerId);
    VoFileUtils::MoveFile(MainFileOf(local)->GetPath(), MainFileOf(playerId)->GetPath(), true);
    return true;
}

bool KoPlayerManager::CheckForLocalDataFilenameBug() {
    const std::shared_ptr<KoLumoUserData> user = LumoUserData();
    const std::string local = VoPlayer::DefaultPlayerId;
    // Covers a guest who has an id of their own while the last stored player is still "local".
    // Unlike the upgrade check, this reads the stored id as it is now.
    if (user == nullptr || !user->CurrentLumoId || VoPlayerManager::GetLastPlayerId() != std::optional(local) ||
        !Exists(local) || user->Authenticated || Exists(*user->CurrentLumoId) || *user->CurrentLumoId == local) {
        return false;
    }
    VoPlayerManager& players = VoPlayerManager::Instance();
    // The copy takes the current player's file, so it would move the wrong save if anyone but
    // "local" were current.
    if (players.CurrentPlayer().PlayerId() != local) return false;
    return CopyCurrentPlayerTo(*user->CurrentLumoId);
}

bool KoPlayerManager::CheckForAuthenticationPromotion() {
    const std::shared_ptr<KoLumoUserData> user = LumoUserData();
    VoPlayerManager& players = VoPlayerManager::Instance();
    // Acts when a guest's progress should pass to the account just signed in. If the account
    // already has a file, that file stays and the guest's save is left under its own id.
    if (user == nullptr || !user->CurrentLumoId || !players.IsPlayerValid() ||
        players.CurrentPlayer().Authenticated() || !user->Authenticated || Exists(*user->CurrentLumoId) ||
        *user->CurrentLumoId == players.CurrentPlayer().PlayerId()) {
        return false;
    }
    return CopyCurrentPlayerTo(*user->CurrentLumoId);
}

// -- tasks ----------------------------------------------------------------------------------

std::shared_ptr<KoBgTaskLogin> KoPlayerManager::Login(KoHlvSdkLogin::LoginType loginType, const std::string& uiTag,
                                                      TaskCallback onLogin) {
    auto task = std::make_shared<KoBgTaskLogin>(loginType != KoHlvSdkLogin::LoginType::Ui);
    // Set only for a real callback, since calling an empty std::function throws.
    if (onLogin) task->OnCompletion = [onLogin = std::move(onLogin)](KoBackgroundTask& done) { onLogin(done); };
    std::shared_ptr<KoBackgroundTask> social;
    if (loginType == KoHlvSdkLogin::LoginType::Ui) {
        auto ui = std::make_shared<KoBgTaskHlvLogin>();
        ui->LoginType = KoHlvSdkLogin::LoginType::Ui;
        ui->UiTag = uiTag;
        social = ui;
    } else {
        social = KoHlvSdk::Instance().FrontEndLoginTask();
    }
    // The social login becomes a dependency of the returned task, so the caller has just that one
    // task to start.
    task->AddDependency(social);
    return task;
}

std::shared_ptr<KoBgTaskLogout> KoPlayerManager::Logout(TaskCallback onLogout) {
    auto task = KoBgTaskLogout::Create();
    if (onLogout) task->OnCompletion = [onLogout = std::move(onLogout)](KoBackgroundTask& done) { onLogout(done); };
    return task;
}

std::shared_ptr<KoBgTaskHlvProfile> KoPlayerManager::PresentProfileUi(const Text& uiTag, TaskCallback onComplete) {
    VoAssert::IsTrue(IsAuthenticated(), "Internal error - user is not logged in");
    // The wrapper is passed even without a callback, so the emptiness test sits inside it.
    return KoHlvSdk::Instance().PresentProfile(uiTag, [onComplete = std::move(onComplete)](KoBackgroundTask& done) {
        if (onComplete) onComplete(done);
    });
}
