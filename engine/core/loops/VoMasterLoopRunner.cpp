#include "engine/core/loops/VoMasterLoopRunner.h"

#include "engine/core/base/VoDebug.h"

VoMasterLoopRunner::VoMasterLoopRunner() : _runner(std::make_unique<VoLoopRunner>()) {
    _runner->_publishesMasterPhase = true;
}

VoMasterLoopRunner::~VoMasterLoopRunner() = default;

VoLoopRunner& VoMasterLoopRunner::Instance() { return *VoSingletonComponent<VoMasterLoopRunner>::Instance()->_runner; }

void VoMasterLoopRunner::DoAwake() {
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

void VoMasterLoopRunner::FixedUpdate() { Step(VoLoopPhase::FixedUpdate); }
void VoMasterLoopRunner::Update() { Step(VoLoopPhase::Update); }
void VoMasterLoopRunner::OnGUI() { Step(VoLoopPhase::OnGUI); }
void VoMasterLoopRunner::LateUpdate() { Step(VoLoopPhase::LateUpdate); }

void VoMasterLoopRunner::OnEndOfFrame() {
    if (_endOfFrameRoutine) Step(VoLoopPhase::EndOfFrame);
}

void VoMasterLoopRunner::OnDestroy() {
    _endOfFrameRoutine = false;
    _runner->Dispose();
}
