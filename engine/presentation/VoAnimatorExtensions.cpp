/*
 * Answers state questions for one animator layer by comparing name hashes with its current state
 * or, during a transition, its next one.
 */
#include "engine/presentation/VoAnimatorExtensions.h"

bool VoAnimatorExtensions::IsStateActive(const platform::Animator* animator, int32_t hash, int layer) {
    return animator != nullptr && IsState(hash, animator->GetCurrentAnimatorStateInfo(layer));
}

bool VoAnimatorExtensions::IsTransitioningToState(const platform::Animator* animator, int32_t hash, int layer) {
    if (animator == nullptr || !animator->IsInTransition(layer)) return false;
    return IsState(hash, animator->GetNextAnimatorStateInfo(layer));
}

bool VoAnimatorExtensions::IsStateFinished(const platform::Animator* animator, int32_t hash, int layer) {
    if (IsStateActive(animator, hash, layer)) {
        const platform::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(layer);
        return !state.loop && state.normalizedTime >= 1.0f;
    }
    // Any unrelated state counts as finished, and so does a null animator, since both checks
    // return false for it.
    return !IsTransitioningToState(animator, hash, layer);
}
