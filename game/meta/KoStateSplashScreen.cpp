#include "game/meta/KoStateSplashScreen.h"

#include "engine/core/loops/VoYield.h"

VoYieldInstruction* KoStateSplashScreen::DoStart(const std::string& previousStateName,
                                                 const std::any& dataFromPrevState) {
    _dataFromPrevState = dataFromPrevState;
    return VoYield::ContinueImmediately().Get();
}
