#pragma once
// The single holder of the current player profile: loads the last used
// player on demand, switches players, turns the guest into an account's
// profile, and keeps the last player in the preferences ("LastPlayerId",
// "LastPlayerAuth").

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/app/VoPlayer.h"

// What the manager asks of the application's main class: a profile (record
// not loaded) for an id. The game's main class answers with its record type.
class IVoPlayerCreator {
public:
    virtual ~IVoPlayerCreator() = default;
    virtual std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) = 0;
};

class VoPlayerManager {
public:
    static constexpr const char* LastPlayerIdKey = "LastPlayerId";
    static constexpr const char* LastPlayerAuthKey = "LastPlayerAuth";

    static VoPlayerManager& Instance();

    // The main class that creates players; not owned. The application sets it
    // at start-up.
    static void SetMain(IVoPlayerCreator* main) noexcept;

    VoPlayer& CurrentPlayer();
    std::optional<std::string> CurrentPlayerId() const;
    bool IsPlayerValid() const noexcept { return _currentPlayer != nullptr; }

    bool DoesPlayerExist(const std::string& playerId);
    // The new player's record is loaded before it becomes current: when that
    // fails the switch is refused (it throws) and the previous player stays.
    void SwitchPlayers(const std::string& playerId, bool authenticated);
    // Throws std::logic_error when the current player is not the guest, and
    // std::invalid_argument for an id that cannot name a save file of its own.
    // The guest's files are deleted only once the new player's record has been
    // saved and reads back; any failure before leaves the guest as it was.
    void PromoteDefaultPlayer(const std::string& newPlayerId, bool authenticated);
    std::unique_ptr<VoPlayer> LoadPlayer(const std::string& playerId, bool authenticated);

    // Drops the current player without saving (tests start afresh).
    void ResetForTests() noexcept { _currentPlayer.reset(); }

    static std::optional<std::string> GetLastPlayerId();
    static void SetLastPlayerId(const std::optional<std::string>& playerId);
    static bool GetLastPlayerAuth();
    static void SetLastPlayerAuth(bool authenticated);
    static void Log(const std::string& message);

private:
    VoPlayerManager() = default;

    std::unique_ptr<VoPlayer> _currentPlayer;
};
