#pragma once
// The singleton component on "_LoopRunner" that the engine calls in every
// frame phase; it steps the matching root controller of its runner, and with
// it every loop started on the master runner.

#include <memory>
#include <string>

#include "engine/core/base/VoSingletonComponent.h"
#include "engine/core/loops/VoLoopRunner.h"

class VoMasterLoopRunner final : public VoSingletonComponent<VoMasterLoopRunner> {
public:
    VoMasterLoopRunner();
    ~VoMasterLoopRunner() override;

    // The master runner, creating the singleton first when there is none.
    static VoLoopRunner& Instance();
    static IVoLoopRunner& Runner() { return Instance(); }

    std::string GetSingletonSceneObjectName() const override { return "_LoopRunner"; }

protected:
    void DoAwake() override;
    void OnGUI() override;
    void OnEndOfFrame() override;
    void OnDestroy() override;

private:
    void Step(VoLoopPhase phase);

    std::unique_ptr<VoLoopRunner> _runner;
    // Set at wake: the end-of-frame routine then steps EndOfFrame after every frame.
    bool _endOfFrameRoutine = false;
    // The FixedUpdate, Update and LateUpdate phases run as frame hooks, after
    // every component's callback of that phase.
    int _phaseHooks[3] = {0, 0, 0};
};
