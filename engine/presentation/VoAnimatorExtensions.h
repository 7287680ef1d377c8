#pragma once
// Queries on the engine's state-machine animator component, by state name
// hash (short name or full path).

#include <cstdint>

#include "platform/engine/Animator.h"

class VoAnimatorExtensions {
public:
    static bool IsState(int32_t hash, const platform::AnimatorStateInfo& state) noexcept {
        return hash == state.shortNameHash || hash == state.fullPathHash;
    }
    // False without an animator.
    static bool IsStateActive(const platform::Animator* animator, int32_t hash, int layer);
    // False without an animator or outside a transition.
    static bool IsTransitioningToState(const platform::Animator* animator, int32_t hash, int layer);
    // Active: not looping and at normalised time 1 or more. Not active: true
    // unless the layer is moving to it.
    static bool IsStateFinished(const platform::Animator* animator, int32_t hash, int layer);
};
