/*
 * Plays the gain of a continue as one coroutine that DoStart launches. The rules change first, the
 * counter then shows the new total, and the result tree drives the board in two waits before the
 * waiting state takes over. The coroutine is static and holds only a state reference, so after
 * both board waits it looks the state up again and ends if it is gone.
 */
#include "game/puzzle/states/KoStateUsingContinueToken.h"

#include <utility>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"

namespace {

using KoPuzzleStateHelpers::DisposeAtExit;
using KoPuzzleStateHelpers::Release;

}  // namespace

KoStateUsingContinueToken::KoStateUsingContinueToken() : KoStatePuzzleBase(StateName) {}

// The static_cast keeps a null pointer null, so callers need one null test. It is valid only for a
// reference taken from this class, as DoStart does with Ref().
KoStateUsingContinueToken* KoStateUsingContinueToken::Live(const VoStateRef& life) {
    return static_cast<KoStateUsingContinueToken*>(life.Get());
}

VoYieldInstruction* KoStateUsingContinueToken::DoStart(const std::string& previousStateName,
                                                       const std::any& dataFromPrevState) {
    VoYieldInstruction* base = KoStatePuzzleBase::DoStart(previousStateName, dataFromPrevState);
    StartLoop(VoCoroutine([life = Ref()] { return RunSpinGainedAnimation(life); }), SpinGainedLoopName, true,
              VoLoopPhase::Update);
    return base;
}

VoYieldRef<> KoStateUsingContinueToken::ActivateReadyForCombo() const {
    return KoActivateReadyForCombo(*_puzzleBoardView, Logic().Board(), KoReadyForComboMode::Every);
}

VoCoroutineSequence KoStateUsingContinueToken::RunSpinGainedAnimation(VoStateRef life) {
    KoStateUsingContinueToken* self = Live(life);
    if (self == nullptr) co_return;
    KoMoveResults* results = self->Logic().AddContinueMoves();
    // Covers the early exit during the first wait; the normal path disposes the tree itself and
    // nulls results.
    DisposeAtExit owned{results};

    KoPuzzleHudView& hud = *self->_puzzleHudView;
    // Read after AddContinueMoves, so the count already includes the gained moves.
    hud.SetMoveCount(self->Logic().MovesRemaining(), false);
    if (KoMoveCountAnimator* counter = hud.MoveCountAnimator())
        Release(counter->StartState(KoMoveCountAnimator::AnimationState::ContinueToken, 0.0f));
    hud.QueueMoveCountIdle();

    if (results != nullptr) {
        // The replaced pieces must be gone before the boost views are added, hence a wait of its
        // own.
        VoYieldRef<> covered = KoRemoveCoveredViews(*self->_puzzleBoardView, *results);
        co_yield covered;
        if ((self = Live(life)) == nullptr) co_return;
        VoYieldRef<> placed = KoAddBoostMadeViews(*self->_puzzleBoardView, *results);
        // The tree goes before the second wait, so nothing below may read results.
        std::exchange(results, nullptr)->Dispose();
        co_yield placed;
        if ((self = Live(life)) == nullptr) co_return;
    }
    // The activation is not yielded, so the next state starts without waiting for it.
    Release(self->ActivateReadyForCombo());
    co_yield VoStateYield::StartState(std::make_shared<KoStateWaitingForAction>());
}
