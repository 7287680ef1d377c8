#pragma once
// A component that runs one update loop, DoUpdate, tagged "DoUpdate".

#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/scenes/VoComponent.h"

class VoYieldInstruction;

class VoLoopBehaviour : public VoComponent {
public:
    // A loop that still plays is left alone; a stopped one starts over.
    void StartUpdateLoop(bool immediateFirstStep = false);
    void StopUpdateLoop();
    const VoLoopHandle* UpdateLoopHandle() const noexcept { return _updateLoop.get(); }

protected:
    virtual bool StartOnAwake() const { return true; }
    virtual VoYieldInstruction* DoUpdate() = 0;

    void DoAwake() override;
    // Releases the loop's handle. Subclasses that override it call this one.
    void OnDestroy() override;

private:
    VoLoopHandlePtr _updateLoop;
};
