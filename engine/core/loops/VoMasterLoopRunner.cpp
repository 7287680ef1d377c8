/*
 * Passes engine frame phases to one loop runner: three frame hooks and the OnGUI and end-of-frame
 * callbacks all go through Step, which logs a standard exception instead of letting it out.
 * DoAwake registers the hooks and opens the end-of-frame gate, and OnDestroy undoes both before it
 * disposes the runner.
 */
#include "engine/core/loops/VoMasterLoopRunner.h"

#include "engine/core/base/VoDebug.h"
#include "platform/engine/FrameDriver.h"

VoMasterLoopRunner::VoMasterLoopRunner() : _runner(std::make_unique<VoLoopRunner>()) {
    _runner->_publishesMasterPhase = true;
}

VoMasterLoopRunner::~VoMasterLoopRunner() = default;

VoLoopRunner& VoMasterLoopRunner::Instance() { return *VoSingletonComponent<VoMasterLoopRunner>::Instance()->_runner; }

void VoMasterLoopRunner::DoAwake() {
    using platform::FrameDriver;
    using platform::FrameHook;
    _phaseHooks[0] = FrameDriver::AddHook(
        FrameHook::FixedUpdate, [this] { Step(VoLoopPhase::FixedUpdate); }, this);
    _phaseHooks[1] = FrameDriver::AddHook(
        FrameHook::Update, [this] { Step(VoLoopPhase::Update); }, this);
    _phaseHooks[2] = FrameDriver::AddHook(
        FrameHook::LateUpdate, [this] { Step(VoLoopPhase::LateUpdate); }, this);
    // Steps at once, then once at the end of every frame.
    _endOfFrameRoutine = true;
    Step(VoLoopPhase::EndOfFrame);
}

void VoMasterLoopRunner::Step(VoLoopPhase phase) {
    // A stray exception from the runner must not leave the engine's frame.
    try {
        _runner->StepLoops(phase);
    } catch (const std::exception& exception) {
        VoDebug::LogException(&exception, this);
    }
}

void VoMasterLoopRunner::OnGUI() { Step(VoLoopPhase::OnGUI); }

void VoMasterLoopRunner::OnEndOfFrame() {
    if (_endOfFrameRoutine) Step(VoLoopPhase::EndOfFrame);
}

void VoMasterLoopRunner::OnDestroy() {
    // The hooks capture this, so they are removed before the runner is disposed; one left behind
    // would step a disposed runner.
    for (int& hook : _phaseHooks) {
        platform::FrameDriver::RemoveHook(hook);
        hook = 0;
    }
    _endOfFrameRoutine = false;
    _runner->Dispose();
}
