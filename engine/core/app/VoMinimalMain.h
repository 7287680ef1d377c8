#pragma once
// The smallest main class the engine layer can boot: its only state says it
// started and asks the host to end. It stands in for the game's main class
// in the shipped application config until the game exists, so it lives in
// the game's module, where start-up looks the main class up.

#include <memory>
#include <string>

#include "engine/core/app/IVoMain.h"
#include "engine/core/states/VoState.h"

class VoMinimalMainState final : public VoState {
public:
    static constexpr const char* StartedMessage = "VoMinimalMain started";

    VoMinimalMainState();
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
};

// Start-up finds it by name, as every registered class: its line in
// VoRegisterCoreTypes keeps it linked into the program.
class VoMinimalMain final : public IVoMain {
public:
    std::shared_ptr<VoState> CreateFirstState() override;
    // It keeps no save data, so it has no player profiles to make.
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override;
};
