/*
 * Defines the boost states and their row table as compile-time data, and passes both to the shared
 * state animator as a template argument, adding no behaviour of its own.
 */
#pragma once
// The announcement of each level-start boost, played one after another
// before the first move:
//
//     co_yield boosts->StartState(KoBoostAnimator::AnimationState::StartBomb, 0.0f);
//
// Main thread only.

#include <array>
#include <cstdint>

#include "game/puzzle/views/KoStateAnimator.h"

struct KoBoostAnimatorStates {
    enum class State : int32_t { StartBurst = 0, StartSuperwild = 1, DoubleLaser = 2, StartBomb = 3, StartRockets = 4 };
    static constexpr KoStateRegistration Registration = KoStateRegistration::Eager;
    // Rows follow the enumerators' order: StartBomb is 3 and its row is Rows[3]. Keep both in step
    // when adding a boost, and raise the array size too: a surplus row fails to compile, but a
    // lacking one can compile as a value-initialized last row.
    static constexpr std::array<KoStateRow, 5> Rows{{
        {"StartBurst", "StartBurst", "StartBurstAudio", "Empty 'StartBurst' field in inspector"},
        {"StartSuperwild", "StartSuperwild", "StartSuperwildAudio", "Empty 'StartSuperwild' field in inspector"},
        {"DoubleLaser", "DoubleLaser", "DoubleLaserAudio", "Empty 'DoubleLaser' field in inspector"},
        {"StartBomb", "StartBomb", "StartBombAudio", "Empty 'StartBomb' field in inspector"},
        {"StartRockets", "StartRockets", "StartRocketsAudio", "Empty 'StartRockets' field in inspector"},
    }};
};

class KoBoostAnimator : public KoStateAnimator<KoBoostAnimatorStates> {
public:
    using AnimationState = State;
};
