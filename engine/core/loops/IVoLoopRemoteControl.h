#pragma once
// An object that can pause or stop the loops and controllers it is attached to.

#include "engine/core/base/VoWeakRef.h"

class IVoLoopRemoteControl {
public:
    virtual ~IVoLoopRemoteControl() = default;
    virtual bool IsPausingLoop() const = 0;
    virtual bool IsStoppingLoop() const = 0;
};

// How a loop or a controller refers to its remote control, without owning it.
// A remote control that was set and is gone has been destroyed: it stops.
class VoRemoteControlLink {
public:
    void Set(VoWeakRef<IVoLoopRemoteControl> remote) noexcept { _remote = remote; }
    bool IsSet() const noexcept { return _remote.IsSet(); }
    // The live remote control, or null.
    IVoLoopRemoteControl* Get() const noexcept { return _remote.Get(); }
    bool IsPausing() const {
        IVoLoopRemoteControl* remote = Get();
        return remote != nullptr && remote->IsPausingLoop();
    }
    bool IsStopping() const {
        if (!IsSet()) return false;
        IVoLoopRemoteControl* remote = Get();
        return remote == nullptr || remote->IsStoppingLoop();
    }
    // Pausing or stopping, in one check for the step's hot path.
    bool IsHolding() const {
        if (!IsSet()) return false;
        IVoLoopRemoteControl* remote = Get();
        return remote == nullptr || remote->IsPausingLoop() || remote->IsStoppingLoop();
    }

private:
    VoWeakRef<IVoLoopRemoteControl> _remote;
};
