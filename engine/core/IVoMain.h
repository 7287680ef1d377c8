#pragma once
// The game's main class: named in the application config, created by name at
// start-up and kept by the application object for the whole run.

#include <memory>
#include <string>

class VoState;
class VoPlayer;

class IVoMain {
public:
    virtual ~IVoMain() = default;

    // The state the master state machine starts with.
    virtual std::shared_ptr<VoState> CreateFirstState() = 0;
    // A new player profile of the game's save-data type.
    virtual std::shared_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) = 0;
};
