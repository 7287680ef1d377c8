#pragma once
// The game's main class: named in the application config, created by name at
// start-up and kept by the application object for the whole run. It also
// makes the player profiles of the game's save-data type
// (CreatePlayerWithId, used by the player manager).

#include <memory>

#include "engine/core/app/VoPlayerManager.h"

class VoState;

class IVoMain : public IVoPlayerCreator {
public:
    // The state the master state machine starts with.
    virtual std::shared_ptr<VoState> CreateFirstState() = 0;
};
