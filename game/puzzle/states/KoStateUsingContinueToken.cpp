#include "game/puzzle/states/KoStateUsingContinueToken.h"

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"

namespace {

using KoPuzzleStateHelpers::Release;
using PieceState = KoGemPieceView::AnimationState;

}  // namespace

KoStateUsingContinueToken::KoStateUsingContinueToken() : KoStatePuzzleBase(StateName) {}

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

VoYieldRef<> KoStateUsingContinueToken::RemoveCovered(const KoMoveResults& results) const {
    VoYieldRef<> wait = VoYield::ContinueImmediately();
    KoBoardView& board = *_puzzleBoardView;
    for (int i = 0; i < results.GetNumberOfResultingActions(); ++i) {
        const auto* destroyed = results.ResultingAction(i)->As<KoMoveResultsGemPieceDestroyed>();
        if (destroyed == nullptr) continue;
        KoGemGroupView* groupView = board.GetViewForGem(destroyed->DestroyedGemGroup());
        if (groupView == nullptr) continue;
        board.DetachGemAt(destroyed->FinalPosition);
        for (int p = 0; p < groupView->GetNumberOfPieces(); ++p) {
            KoGemPieceView* pieceView = groupView->GetViewForPieceIndex(p);
            if (pieceView == nullptr) continue;
            wait = wait + pieceView->StartStateForAllAnimators(PieceState::Covered, 0.0f);
            // The first piece takes its group view back to the pool with it.
            pieceView->DelayedDestroy(p == 0 ? groupView : nullptr, pieceView->GetStateDuration(PieceState::Covered));
        }
    }
    return wait;
}

VoYieldRef<> KoStateUsingContinueToken::AddPlaced(const KoMoveResults& results) const {
    VoYieldRef<> wait = VoYield::ContinueImmediately();
    KoBoardView& board = *_puzzleBoardView;
    for (int i = 0; i < results.GetNumberOfResultingActions(); ++i) {
        const auto* created = results.ResultingAction(i)->As<KoMoveResultsGemPieceCreated>();
        if (created == nullptr) continue;
        const KoGemGroup* owner = created->OwnerGroup();
        // Several made pieces of one group add it once.
        if (owner == nullptr || board.HasGemAt(created->InitialPosition, owner)) continue;
        board.AddGem(owner, created->InitialPosition);
        KoGemGroupView* groupView = board.GetViewForPosition(created->InitialPosition);
        if (groupView == nullptr) continue;
        for (int p = 0; p < groupView->GetNumberOfPieces(); ++p) {
            KoGemPieceView* pieceView = groupView->GetViewForPieceIndex(p);
            if (pieceView == nullptr) continue;
            wait = wait + pieceView->StartStateForAllAnimators(PieceState::MadeByBoost, 0.0f);
            pieceView->QueueStateForAllAnimators(PieceState::MadeByBoostCleanup);
            pieceView->QueueStateForAllAnimators(PieceState::IdleBoard);
        }
    }
    return wait;
}

VoCoroutineSequence KoStateUsingContinueToken::RunSpinGainedAnimation(VoStateRef life) {
    KoStateUsingContinueToken* self = Live(life);
    if (self == nullptr) co_return;
    KoMoveResults* results = self->Logic().AddContinueMoves();

    KoPuzzleHudView& hud = *self->_puzzleHudView;
    hud.SetMoveCount(self->Logic().MovesRemaining(), false);
    if (KoMoveCountAnimator* counter = hud.MoveCountAnimator())
        Release(counter->StartState(KoMoveCountAnimator::AnimationState::ContinueToken, 0.0f));
    hud.QueueMoveCountIdle();

    if (results != nullptr) {
        VoYieldRef<> covered = self->RemoveCovered(*results);
        co_yield covered;
        if ((self = Live(life)) == nullptr) {
            results->Dispose();
            co_return;
        }
        VoYieldRef<> placed = self->AddPlaced(*results);
        results->Dispose();
        co_yield placed;
        if ((self = Live(life)) == nullptr) co_return;
    }
    Release(self->ActivateReadyForCombo());
    co_yield VoStateYield::StartState(std::make_shared<KoStateWaitingForAction>());
}
