#pragma once
// A playable animator with exactly one named animation, started with a
// delay (the boost icons of the start-puzzle dialog):
//
//     co_yield icon->StartAnimation(0.4f);
//
// Main thread only.

#include <string>

#include "engine/presentation/VoPlayableAnimation.h"
#include "engine/presentation/VoPlayableAnimator.h"

class KoOneStateAnimator : public VoPlayableAnimator {
public:
    std::string AnimationName;
    VoPlayableAnimationData Animation;

    // The first frame shows at once when the delay is 0 or less.
    VoYieldInstruction* StartAnimation(float startDelay);
    using VoPlayableAnimator::StartAnimation;

    const VoPlayableAnimation& InstantiatedAnimation() const noexcept { return _instantiatedAnimation; }

protected:
    void DoAwake() override;

private:
    VoPlayableAnimation _instantiatedAnimation;
};
