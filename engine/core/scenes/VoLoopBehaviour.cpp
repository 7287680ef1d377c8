/*
 * Keeps one handle to the update loop: the first start creates the loop, and later starts reuse it
 * through the handle until destruction releases it.
 */
#include "engine/core/scenes/VoLoopBehaviour.h"

#include "engine/core/loops/VoYieldInstruction.h"

void VoLoopBehaviour::StartUpdateLoop(bool immediateFirstStep) {
    if (_updateLoop) {
        _updateLoop->Start();
        return;
    }
    // A strong reference captured in the body would keep the component alive for as long as the
    // loop holds that body.
    std::weak_ptr<VoLoopBehaviour> weak = WeakSelf<VoLoopBehaviour>();
    VoUpdateLoop body = [weak]() -> VoYieldInstruction* {
        auto self = VoLockLive(weak);
        return self ? self->DoUpdate() : nullptr;
    };
    _updateLoop = StartLoop(std::move(body), "DoUpdate", immediateFirstStep, VoLoopPhase::Update).CreateHandlePtr();
}

void VoLoopBehaviour::StopUpdateLoop() {
    if (_updateLoop) _updateLoop->Stop();
}

void VoLoopBehaviour::DoAwake() {
    if (StartOnAwake()) StartUpdateLoop(false);
}

void VoLoopBehaviour::OnDestroy() { _updateLoop.reset(); }
