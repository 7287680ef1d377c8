#pragma once
// The game's main class, named by the application config's MainClass. Its
// constructor starts the backend and the game-server client and binds the
// map's analytics, before any state exists; it makes the first state of the
// master state machine and player profiles whose saved data is a KoPlayerData.

#include <memory>
#include <string>

#include "engine/core/app/IVoMain.h"

class KoMain final : public IVoMain {
public:
    KoMain();

    std::shared_ptr<VoState> CreateFirstState() override;
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override;
};

// Registers the game flow's classes that start-up finds by name (the main
// class). Safe to call more than once.
void KoRegisterGameFlowTypes();
