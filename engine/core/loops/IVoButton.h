#pragma once
// A control that reports clicks and pointer events to the state registered as
// its input manager. The presentation layer implements it.

#include "engine/core/base/VoWeakRef.h"

class VoState;
// A state as buttons see it: null once the state is gone.
using VoStateRef = VoWeakRef<VoState>;

class IVoButton {
public:
    virtual ~IVoButton() = default;
    // The state that receives this button's events; a disposed state reads as none.
    virtual void SetInputManager(const VoStateRef& state) = 0;
};
