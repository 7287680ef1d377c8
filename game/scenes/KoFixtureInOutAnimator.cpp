/*
 * Jumps straight to the end pose when a transition starts; the returned wait alone gives the
 * transition its length.
 */
#include "game/scenes/KoFixtureInOutAnimator.h"

#include <utility>

#include "engine/core/loops/VoYield.h"
#include "platform/engine/SceneObject.h"

KoFixtureInOutAnimator::KoFixtureInOutAnimator(int transitionFrames, std::shared_ptr<platform::SceneObject> content)
    : _transitionFrames(transitionFrames), _content(std::move(content)) {
    // Applies the initial InBeginning pose, so content passed in starts inactive.
    SetPose(_pose);
}

void KoFixtureInOutAnimator::SetPose(Pose pose) {
    _pose = pose;
    // Content that no longer exists is skipped; the pose still changes.
    if (std::shared_ptr<platform::SceneObject> content = _content.lock())
        content->SetActive(pose == Pose::InEnd || pose == Pose::OutBeginning);
}

VoYieldRef<> KoFixtureInOutAnimator::StartTransitionIn() {
    SetPose(Pose::InEnd);
    return VoYield::WaitForFrames(_transitionFrames);
}

VoYieldRef<> KoFixtureInOutAnimator::StartTransitionOut() {
    SetPose(Pose::OutEnd);
    return VoYield::WaitForFrames(_transitionFrames);
}
