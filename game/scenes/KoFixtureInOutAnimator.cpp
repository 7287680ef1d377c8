#include "game/scenes/KoFixtureInOutAnimator.h"

#include "engine/core/loops/VoYield.h"

VoYieldRef<> KoFixtureInOutAnimator::StartTransitionIn() {
    _pose = Pose::InEnd;
    return VoYield::WaitForFrames(_transitionFrames);
}

VoYieldRef<> KoFixtureInOutAnimator::StartTransitionOut() {
    _pose = Pose::OutEnd;
    return VoYield::WaitForFrames(_transitionFrames);
}
