#pragma once
// Where loops and controllers are started: a runner, a component or a state.

#include <string_view>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/loops/VoLoopPhase.h"

class VoLoopController;

class IVoLoopRunner {
public:
    virtual ~IVoLoopRunner() = default;

    virtual void StartController(VoLoopController* controller, VoLoopPhase phase = VoLoopPhase::Update) = 0;
    virtual VoLoopHandleCreator StartLoop(VoLoopBody body, std::string_view loopTag, bool immediateFirstStep = false,
                                          VoLoopPhase phase = VoLoopPhase::Update) = 0;
};
