#pragma once
// A widget's in and out animator (with its sounds): each transition returns a
// wait for its end; the poses are set at once.

#include "engine/core/loops/VoYieldInstruction.h"

class IKoInOutAnimator {
public:
    virtual ~IKoInOutAnimator() = default;
    virtual VoYieldRef<> StartTransitionIn() = 0;
    virtual VoYieldRef<> StartTransitionOut() = 0;
    virtual void SetToInBeginning() = 0;
    virtual void SetToOutBeginning() = 0;
    // The end poses; widgets that are never asked for them keep this default.
    virtual void SetToInEnd() {}
    virtual void SetToOutEnd() {}
    // Engine frames the animator waits before it starts animating.
    virtual void SetSkipEngineFramesOnStart(int frames) = 0;
};
