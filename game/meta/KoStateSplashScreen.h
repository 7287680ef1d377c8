#pragma once
// The splash and title state, as far as the screen switches need it: its
// name, and the data it was started with (KoStateAppMain::AppMainObject on
// the launch path). The splash's own work (logo parade, start-up log-in,
// title) is built on this.

#include <any>
#include <string>

#include "engine/core/states/VoState.h"

class KoStateSplashScreen : public VoState {
public:
    static constexpr const char* StateName = "Splash Screen";

    KoStateSplashScreen() : VoState(StateName) {}

    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    const std::any& DataFromPrevState() const noexcept { return _dataFromPrevState; }

private:
    std::any _dataFromPrevState;
};
