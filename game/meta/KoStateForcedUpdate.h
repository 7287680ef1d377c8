#pragma once
// The screen the game ends in when its build is below the minimum build the
// game server last reported: one button that opens the app's store page,
// and no way back into the game.

#include <any>
#include <memory>
#include <string>

#include "engine/core/states/VoState.h"

class KoForcedUpdateView;

class KoStateForcedUpdate final : public VoState {
public:
    static constexpr const char* StateName = "Forced Update";

    KoStateForcedUpdate() : VoState(StateName) {}

    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

private:
    std::shared_ptr<KoForcedUpdateView> _forcedUpdateView;
};
