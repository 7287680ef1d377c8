#pragma once
// The playable animator that a transition animator plays its clips on: named
// animations registered once, each with a playback speed (negative plays it
// backwards), started one at a time or put into a pose at once.
//
//     IKoPlayableAnimator::Clip in = animator.AddAnimation("Transition_In", inAnimation);
//     co_yield animator.StartAnimation(in, 0.25f, true);

#include <string>

#include "engine/core/loops/VoYieldInstruction.h"

class IKoPlayableAnimator {
public:
    // Handle of a registered animation.
    using Clip = int;
    static constexpr Clip NoClip = -1;

    virtual ~IKoPlayableAnimator() = default;

    // Registers the authored animation (its asset name; empty for none) under
    // the name and returns its handle.
    virtual Clip AddAnimation(const std::string& name, const std::string& animation) = 0;
    virtual double GetSpeed(Clip clip) const = 0;
    virtual void SetSpeed(Clip clip, double speed) = 0;
    // Stops what plays, sets the clip to its beginning (its first frame shown
    // at once when asked) and starts it after the delay; the wait ends with it.
    virtual VoYieldRef<> StartAnimation(Clip clip, float startDelay, bool firstFrameAtOnce) = 0;
    // Stops the playing animation, at its last pose when asked; its wait ends.
    virtual void StopActiveAnimation(bool setToEnd) = 0;
    // The first or last pose, evaluated at once.
    virtual void SetAnimationToBeginning(Clip clip) = 0;
    virtual void SetAnimationToEnd(Clip clip) = 0;
    // Engine frames to wait before a started animation moves.
    virtual void SetSkipEngineFramesOnStart(int frames) = 0;
};
