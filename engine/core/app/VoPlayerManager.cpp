#include "engine/core/app/VoPlayerManager.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/core/files/VoPlainFileName.h"
#include "platform/engine/Preferences.h"

#include <atomic>
#include <stdexcept>

namespace {

std::atomic<IVoPlayerCreator*> gMain{nullptr};

}  // namespace

VoPlayerManager& VoPlayerManager::Instance() {
    // Built once under the lock with a second check inside it.
    static std::atomic<VoPlayerManager*> instance{nullptr};
    static std::mutex mutex;
    VoPlayerManager* manager = instance.load(std::memory_order_acquire);
    if (manager == nullptr) {
        std::lock_guard<std::mutex> lock(mutex);
        manager = instance.load(std::memory_order_relaxed);
        if (manager == nullptr) {
            static VoPlayerManager created;
            manager = &created;
            instance.store(manager, std::memory_order_release);
        }
    }
    return *manager;
}

void VoPlayerManager::SetMain(IVoPlayerCreator* main) noexcept { gMain.store(main); }

void VoPlayerManager::Log(const std::string& message) { VoDebug::LogProd("VoPlayerManager : " + message); }

VoPlayer& VoPlayerManager::CurrentPlayer() {
    if (_currentPlayer) return *_currentPlayer;
    std::string playerId = VoPlayer::DefaultPlayerId;
    bool authenticated = false;
    if (std::optional<std::string> last = GetLastPlayerId()) {
        if (VoIsPlainFileName(*last)) {
            playerId = *last;
            authenticated = GetLastPlayerAuth();
        } else {
            // The id names the record's files: one from damaged preferences
            // that is no plain file name cannot, so the guest plays.
            VoDebug::LogError("VoPlayerManager : last player id '{0}' cannot name a record; loading the guest", *last);
        }
    }
    Log("***** On demand player load.   PlayerId = " + playerId + (authenticated ? " (auth)" : " (guest)"));
    _currentPlayer = LoadPlayer(playerId, authenticated);
    return *_currentPlayer;
}

std::optional<std::string> VoPlayerManager::CurrentPlayerId() const {
    if (!_currentPlayer) return std::nullopt;
    return _currentPlayer->PlayerId();
}

std::unique_ptr<VoPlayer> VoPlayerManager::LoadPlayer(const std::string& playerId, bool authenticated) {
    Log("Loading player : " + playerId);
    IVoPlayerCreator* main = gMain.load();
    std::unique_ptr<VoPlayer> player = main != nullptr ? main->CreatePlayerWithId(playerId, authenticated) : nullptr;
    if (!VoAssert::IsNotNull(player.get(), "Invalid player")) throw std::runtime_error("Invalid player");
    return player;
}

bool VoPlayerManager::DoesPlayerExist(const std::string& playerId) {
    std::unique_ptr<VoPlayer> player = LoadPlayer(playerId, false);
    return VoFileUtils::FileExists(player->Data().MainPath());
}

void VoPlayerManager::SwitchPlayers(const std::string& playerId, bool authenticated) {
    if (_currentPlayer && _currentPlayer->PlayerId() == playerId) {
        Log("Skipping switching player from " + _currentPlayer->PlayerId() + " to '" + playerId + "'");
        return;
    }
    Log("Switching player " + (_currentPlayer ? "from " + _currentPlayer->PlayerId() + " " : std::string("<none> ")) +
        "to '" + playerId + "'");
    if (_currentPlayer) {
        Log("Old player : " + _currentPlayer->ToString());
        _currentPlayer->SaveIfDirty();
    }
    std::unique_ptr<VoPlayer> next = LoadPlayer(playerId, authenticated);
    // Throws when no record can be made: every later save would fail too.
    next->Data();
    _currentPlayer = std::move(next);
    Log("New player - " + _currentPlayer->ToString());
    SetLastPlayerId(playerId);
    SetLastPlayerAuth(authenticated);
}

void VoPlayerManager::PromoteDefaultPlayer(const std::string& newPlayerId, bool authenticated) {
    VoPlayer& guest = CurrentPlayer();
    if (!guest.IsDefaultPlayer()) {
        throw std::logic_error(
            "Invalid player exception: Cannot promote CurrentPlayer because player is not the default");
    }
    // The id comes from the game server and names the new save file: it may
    // pick only a file of its own beside the guest's.
    if (!VoIsPlainFileName(newPlayerId) || newPlayerId == guest.PlayerId()) {
        Log("Cannot promote the default player to invalid player id '" + newPlayerId + "'");
        throw std::invalid_argument("Invalid player id for promotion: '" + newPlayerId + "'");
    }
    guest.SaveIfDirty();
    const VoEngineFilePath guestPath = guest.Data().MainPath();
    const VoEngineFilePath promotedPath = guestPath.CopyWithFileName(newPlayerId);
    // A guest that never saved has no file yet: there is nothing to copy, and
    // SaveAs below writes the new player's file all the same.
    if (VoFileUtils::FileExists(guestPath)) VoFileUtils::CopyFile(guestPath, promotedPath, true);
    guest.SaveAs(newPlayerId);
    // The guest's files are the only copy of its progress until the new
    // player's record reads back from the file just written.
    std::unique_ptr<VoPlayer> promoted = LoadPlayer(newPlayerId, authenticated);
    const VoEngineFilePath readBack = promoted->Data().MainPath();
    if (readBack.GetPath() != promotedPath.GetPath() || !VoFileUtils::FileExists(readBack)) {
        throw std::runtime_error("Promoted player data could not be read back for playerId=" + newPlayerId);
    }
    promoted.reset();
    guest.ResetPlayerLocally();
    SwitchPlayers(newPlayerId, authenticated);
}

std::optional<std::string> VoPlayerManager::GetLastPlayerId() {
    std::string id = platform::Preferences::GetString(LastPlayerIdKey);
    if (id.empty()) return std::nullopt;
    return id;
}

void VoPlayerManager::SetLastPlayerId(const std::optional<std::string>& playerId) {
    platform::Preferences::SetString(LastPlayerIdKey, playerId.value_or(std::string()));
    platform::Preferences::Save();
}

bool VoPlayerManager::GetLastPlayerAuth() { return platform::Preferences::GetInt(LastPlayerAuthKey, 0) != 0; }

void VoPlayerManager::SetLastPlayerAuth(bool authenticated) {
    platform::Preferences::SetInt(LastPlayerAuthKey, authenticated ? 1 : 0);
    platform::Preferences::Save();
}
