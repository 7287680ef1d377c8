/*
 * Starts animations by setting a trigger on the engine's animator component and hands back a wait
 * that asks that component whether the state has finished. Waking turns off the base class's
 * update callback, because the component advances itself; the base loop is still started, to carry
 * the start delay. The speed accessors and the start assert that the component is set, then carry
 * on without it if it is not.
 */
#include "engine/presentation/VoControllerAnimator.h"

#include <memory>
#include <string>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/IVoAnimator.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoAnimatorExtensions.h"

namespace {

// What the wait asks; an animator that is gone counts as finished, so a
// waiter never outlives it.
class AnimatorStateQuery final : public IVoAnimator {
public:
    explicit AnimatorStateQuery(platform::Ref<platform::Animator> animator) : _animator(std::move(animator)) {}
    bool IsStateFinished(int32_t stateHash, int32_t layerIndex) const override {
        return VoAnimatorExtensions::IsStateFinished(_animator.Get(), stateHash, layerIndex);
    }

private:
    // Resolved anew on each question, so an animator that goes away during the wait is noticed the
    // next time it is asked.
    platform::Ref<platform::Animator> _animator;
};

const char* ParameterTypeName(platform::AnimatorParameterType type) {
    switch (type) {
        case platform::AnimatorParameterType::Float: return "Float";
        case platform::AnimatorParameterType::Int: return "Int";
        case platform::AnimatorParameterType::Bool: return "Bool";
        case platform::AnimatorParameterType::Trigger: return "Trigger";
    }
    // Reached only for a value outside the four listed.
    return "Unknown";
}

}  // namespace

platform::Animator* VoControllerAnimator::Animator() const {
    platform::Animator* animator = _animator.Get();
    VoAssert::AssertIsNotNull(animator);
    return animator;
}

float VoControllerAnimator::GetSpeed() const {
    platform::Animator* animator = Animator();
    return animator != nullptr ? animator->GetSpeed() : 0.0f;
}

void VoControllerAnimator::SetSpeed(float speed) {
    if (platform::Animator* animator = Animator()) animator->SetSpeed(speed);
}

void VoControllerAnimator::DoAwake() { DisableUpdateAnimationCallback(); }

// One hash serves as both trigger and state, so the controller must give the two the same name:
// the hash of "Transition_In" sets that trigger, then waits for the state of that name. With no
// animator the trigger is skipped, but a wait is still returned.
VoYieldInstruction* VoControllerAnimator::StartAnimation(int32_t hash, float startDelay, bool) {
    if (platform::Animator* animator = Animator()) animator->SetTrigger(hash);
    StartUpdateLoop(startDelay);
    return VoYield::WaitForAnimation(hash, std::make_shared<AnimatorStateQuery>(_animator));
}

VoYieldInstruction* VoControllerAnimator::StartAnimation(std::string_view name, float startDelay, bool) {
    VoAssert::IsNotNullOrEmpty(name);
    // The hash overload ignores its last argument, so the caller's value need not be passed on.
    return StartAnimation(StringToHash(name), startDelay, true);
}

bool VoControllerAnimator::UpdateAnimation(float) { return false; }

void VoControllerAnimator::EditorOnly_AssertAnimatorParam(std::string_view parameterName,
                                                          platform::AnimatorParameterType type) const {
    VoAssert::IsNotNullOrEmpty(parameterName);
    platform::Animator* animator = _animator.Get();
    // Name and type must match on the same parameter: a Bool "Open" does not satisfy a check for a
    // Trigger "Open". A missing animator or controller leaves this false and is reported as a
    // missing parameter.
    bool found = false;
    if (animator != nullptr && animator->GetController()) {
        for (const auto& parameter : animator->GetController()->parameters)
            found = found || (parameter.name == parameterName && parameter.type == type);
    }
    VoAssert::IsTrue(found, "Animator must contain a parameter named \"{0}\" of type {1}.", std::string(parameterName),
                     ParameterTypeName(type));
}

void VoControllerAnimator::EditorOnly_AssertAnimationClips(std::string_view clipName) const {
    // Each failed check returns at once, so one missing piece gives one report, and the later
    // steps can dereference the animator and its controller.
    if (!VoAssert::IsNotNullOrEmpty(clipName)) return;
    platform::Animator* animator = _animator.Get();
    if (!VoAssert::IsNotNull(animator, "Missing Animator")) return;
    const auto& controller = animator->GetController();
    if (!VoAssert::IsNotNull(controller.get(), "Missing Animation Controller", {}, {}, {}, animator)) return;
    const auto clips = controller->GetAnimationClips();
    bool found = false;
    for (const auto& clip : clips) found = found || clip->GetName() == clipName;
    VoAssert::IsTrue(found, "Animator must contain an animation clip named \"{0}\".", std::string(clipName));
}
