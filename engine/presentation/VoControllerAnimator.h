#pragma once
// An animator that drives the engine's state-machine animator component by
// its trigger parameters and lets the component advance itself. It offers the
// operations of every VoAnimator, so a caller need not know which kind it
// holds: a start sets the trigger of that name and returns a wait that ends
// once the state of that name has finished on layer 0; a start delay holds
// the component's speed at 0 for the delay.
//
//     co_yield animator->StartAnimation("Transition_In", 0.3f);
//
// Abstract: subclasses say which states and triggers they use. Main thread only.

#include <cstdint>
#include <string_view>

#include "engine/presentation/VoAnimator.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Ref.h"

class VoControllerAnimator : public VoAnimator {
public:
    // The state-machine animator (set in the scene; required). Asserts that it is set.
    platform::Animator* Animator() const;
    void SetAnimator(const std::shared_ptr<platform::Animator>& animator) { _animator = animator; }

    // The component's playback speed; 0 without one.
    float GetSpeed() const override;
    void SetSpeed(float speed) override;

    using VoAnimator::StartAnimation;
    // setFirstFrame is ignored: the component poses itself.
    VoYieldInstruction* StartAnimation(int32_t hash, float startDelay = 0.0f, bool setFirstFrame = false) override;
    VoYieldInstruction* StartAnimation(std::string_view name, float startDelay = 0.0f,
                                       bool setFirstFrame = false) override;
    // Never called from the base loop; the component advances itself.
    bool UpdateAnimation(float deltaTime) override;

    // Validation for subclasses: report through VoAssert, change nothing.
    void EditorOnly_AssertAnimatorParam(std::string_view parameterName, platform::AnimatorParameterType type) const;
    void EditorOnly_AssertAnimationClips(std::string_view clipName) const;

protected:
    void DoValidate() override {}
    void DoAwake() override;
    void DoStart() override {}

    platform::Ref<platform::Animator> _animator;
};
