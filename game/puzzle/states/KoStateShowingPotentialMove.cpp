/*
 * Previews and then carries out a move on the board cell under the finger. _targetPoint is the
 * shared state: it holds the cell, or VoPointInt2d::Min when there is none, and the pointer
 * handlers move or clear it while lifting the finger turns it into the next state.
 * StartGemsShaking and StopGemsShaking work as a pair around it. The stop computes the match again
 * from _targetPoint, so it has to run before that member changes.
 */
#include "game/puzzle/states/KoStateShowingPotentialMove.h"

#include <memory>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoBoardPoints.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResultsFalseMove.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoBoardButtonTraits.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemPlacementGuide.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoReelSpringController.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/SceneObject.h"

namespace {

using namespace KoPuzzleStateHelpers;
using MoveType = KoGameLogic::MoveType;
using Spring = KoReelSpringController::SpringState;
using PieceState = KoGemPieceView::AnimationState;

// Gives null for a button without a scene object, without traits or on another board, and the
// enter and exit handlers then ignore the event.
const KoBoardButtonTraits* PlayFieldCell(IVoButton* button) {
    platform::SceneObject* object = ButtonObject(button);
    if (object == nullptr) return nullptr;
    std::shared_ptr<KoBoardButtonTraits> traits = object->GetComponent<KoBoardButtonTraits>();
    if (!traits || traits->WhichBoard != KoBoardButtonTraits::BoardType::Board) return nullptr;
    return traits.get();
}

bool HasMissingSquare(const KoGemGroup* group) {
    return group != nullptr && group->HasPieceWithTag(KoGemPiece::Tag::MissingSquare);
}

// Every piece of the group's board view, with its piece.
template <class Visit>
void ForEachPieceView(const KoBoardView& board, const KoGemGroup* group, Visit visit) {
    // Missing groups, group views, pieces and piece views are passed over, so callers can hand in
    // the result of GetGemAt or a match point unchecked.
    if (group == nullptr) return;
    KoGemGroupView* view = board.GetViewForGem(group);
    if (view == nullptr) return;
    for (int i = 0; i < group->GetPieceCount(); ++i) {
        const KoGemPiece* piece = group->GetPieceAt(i);
        if (piece == nullptr) continue;
        if (KoGemPieceView* pieceView = view->GetViewForPiece(piece)) visit(*pieceView, *piece);
    }
}

}  // namespace

KoStateShowingPotentialMove::KoStateShowingPotentialMove() : KoStatePuzzleBase(StateName) {}

KoStateShowingPotentialMove* KoStateShowingPotentialMove::Live(const VoStateRef& life) {
    return static_cast<KoStateShowingPotentialMove*>(life.Get());
}

VoYieldInstruction* KoStateShowingPotentialMove::DoStart(const std::string& previousStateName,
                                                         const std::any& dataFromPrevState) {
    Release(KoStatePuzzleBase::DoStart(previousStateName, dataFromPrevState));
    // The pointer form of any_cast yields null on a wrong or empty value instead of throwing. The
    // target then falls back to Min, which the rest of the state reads as no cell.
    const auto* cell = std::any_cast<VoPointInt2d>(&dataFromPrevState);
    VoAssert::IsTrue(cell != nullptr, "The potential move needs a VoPointInt2d cell");
    _targetPoint = cell != nullptr ? *cell : VoPointInt2d::Min;
    StartLoop(VoCoroutine([life = Ref()] { return ShowAfterDelay(life); }), DelayLoopName, false);
    return VoYield::ContinueImmediately();
}

// Tells this one refusal apart from the others, because a column without a gem has no spring to
// pull or release. A null reason means the play is not refused and gives false, as does a reason
// of another type.
bool KoStateShowingPotentialMove::HasNoGemToShoot(VoPointInt2d cell) {
    KoMoveResults* reason = Logic().GetIllegalPlayReason(cell);
    if (reason == nullptr) return false;
    const auto* falseMove = dynamic_cast<const KoMoveResultsFalseMove*>(reason);
    VoAssert::IsNotNull(falseMove, "A refused play's reason is not a false move");
    const bool noGem = falseMove != nullptr && falseMove->Initiator == KoMoveResultsFalseMove::Reason::NoGemToShoot;
    // The results object is this method's to dispose of, so the answer is read out of it
    // beforehand.
    reason->Dispose();
    return noGem;
}

void KoStateShowingPotentialMove::SetSpring(int column, int state) {
    // A column without a spring controller is skipped. The int is a Spring value cast by the
    // caller and is turned back here.
    if (KoReelSpringController* spring = _puzzleReelView->GetSpringControllerAt(column))
        spring->SetSpringState(static_cast<Spring>(state));
}

VoCoroutineSequence KoStateShowingPotentialMove::ShowAfterDelay(VoStateRef life) {
    KoStateShowingPotentialMove* self = Live(life);
    if (self == nullptr) co_return;
    const VoPointInt2d target = self->_targetPoint;
    if (target != VoPointInt2d::Min) {
        const MoveType type = self->Logic().GetMoveType(target);
        // The spring answers the touch at once, ahead of the delay. A move refused for another
        // reason still pulls it, since there is a gem in the reel; a tappable or an empty reel
        // leaves it alone.
        if (type == MoveType::ShootGem || (type == MoveType::Illegal && !self->HasNoGemToShoot(target)))
            self->SetSpring(target.X, static_cast<int>(Spring::PullingBack));
    }
    co_yield VoYield::WaitForSeconds(PreviewDelay);
    if ((self = Live(life)) == nullptr) co_return;
    // Reads the member again instead of the local copy, because the finger may have moved during
    // the wait. If it went down on (3, 4) and left the board within 0.25 seconds, the member is
    // Min and no preview appears.
    if (self->_targetPoint != VoPointInt2d::Min) self->StartGemsShaking();
}

// The move type decides how much is shown. A tappable or a cell with no gem to shoot shows
// nothing; another illegal move gets the spring and the guide but no shaking pieces; a shot gets
// all of it.
void KoStateShowingPotentialMove::StartGemsShaking() {
    KoGameLogic& logic = Logic();
    const VoPointInt2d target = _targetPoint;
    const MoveType type = logic.GetMoveType(target);
    if (type == MoveType::TriggerTappable) return;
    if (type == MoveType::ShootGem) {
        KoGemGroup* reelGem = logic.Reels().GetGemAt(target.X, 0, 0);
        for (const KoMatchPoint& point : logic.GeneratePotentialMatch(target, reelGem, false))
            ForEachPieceView(*_puzzleBoardView, point.GemGroup, [](KoGemPieceView& view, const KoGemPiece& piece) {
                Release(view.StartStateForTopmostAnimator(PieceState::ShowingPotentialMatch, piece, 0.0f));
            });
        // The gem in the target cell is started separately from the match points. An empty cell
        // gives null, which ForEachPieceView ignores.
        ForEachPieceView(*_puzzleBoardView, logic.Board().GetGemAt(target.X, target.Y, 0),
                         [](KoGemPieceView& view, const KoGemPiece& piece) {
                             Release(view.StartStateForTopmostAnimator(PieceState::ShowingPotentialMatch, piece, 0.0f));
                         });
    } else if (HasNoGemToShoot(target)) {
        return;
    }
    SetSpring(target.X, static_cast<int>(Spring::PullingBack));
    KoGemGroupView* reelView = _puzzleReelView->GetViewForPosition(target.X, 0, 0);
    KoGemPlacementGuide* guide = _puzzleReelView->PlacementGuide.Get();
    if (VoAssert::IsNotNull(reelView, "No reel gem view above the previewed cell") && guide != nullptr) {
        guide->SetPosition(reelView->GetSceneObject(), _puzzleBoardView->GetAlignerForPoint(target));
        guide->Show();
    }
    // Reached just when something was shown. The early returns leave the flag as it was, so after
    // them StopGemsShaking has no new preview to undo. It is also set for an illegal move, where
    // the guide alone needs hiding.
    _gemsShaking = true;
}

// Returns the cleanup animations joined into one yield. The caller has to either release it, as
// the enter and exit handlers do, or chain it before the next state, as the pointer up handler
// does.
VoYieldRef<> KoStateShowingPotentialMove::StopGemsShaking() {
    if (!_gemsShaking) return VoYield::ContinueImmediately();
    VoYieldRef<> result = VoYield::ContinueImmediately();
    KoGameLogic& logic = Logic();
    const VoPointInt2d target = _targetPoint;
    auto calm = [&result](KoGemPieceView& view, const KoGemPiece& piece) {
        result = result + view.StartStateForTopmostAnimator(PieceState::ShowingPotentialMatchCleanup, piece, 0.0f);
        // Queued behind the cleanup, so the piece settles into its board idle once that has
        // played.
        view.QueueStateForTopmostAnimator(PieceState::IdleBoard, piece);
    };
    if (target != VoPointInt2d::Min && logic.GetMoveType(target) == MoveType::ShootGem) {
        KoGemGroup* reelGem = logic.Reels().GetGemAt(target.X, 0, 0);
        for (const KoMatchPoint& point : logic.GeneratePotentialMatch(target, reelGem, false))
            ForEachPieceView(*_puzzleBoardView, point.GemGroup, calm);
        ForEachPieceView(*_puzzleBoardView, logic.Board().GetGemAt(target.X, target.Y, 0), calm);
    }
    // Outside the ShootGem branch because StartGemsShaking also shows the guide for some illegal
    // moves.
    if (KoGemPlacementGuide* guide = _puzzleReelView->PlacementGuide.Get()) guide->Hide();
    _gemsShaking = false;
    return result;
}

VoYieldInstruction* KoStateShowingPotentialMove::DoProcessButtonPointerEnter(IVoButton* button) {
    const KoBoardButtonTraits* cell = PlayFieldCell(button);
    if (cell == nullptr) return VoYield::ContinueImmediately();
    const VoPointInt2d entered(cell->X, cell->Y);
    KoGameLogic& logic = Logic();
    if (entered != _targetPoint && _targetPoint != VoPointInt2d::Min) {
        // Runs while _targetPoint still names the old cell; cleared first, the match could not be
        // found again and its pieces would keep shaking.
        Release(StopGemsShaking());
        const VoPointInt2d old = _targetPoint;
        const MoveType type = logic.GetMoveType(old);
        if (type == MoveType::TriggerTappable) {
            // Sliding off a tappable powerup cancels the touch.
            _targetPoint = VoPointInt2d::Min;
            return VoYield::ContinueImmediately();
        }
        // Undoes the pull on the column being left. A legal shot skips the question about the
        // reason; for an illegal one, a column with no gem has nothing to set back to Loaded.
        if (type == MoveType::ShootGem || !HasNoGemToShoot(old)) SetSpring(old.X, static_cast<int>(Spring::Loaded));
        _targetPoint = VoPointInt2d::Min;
    }
    // A cell with a missing square does not become the target, so lifting the finger there goes
    // back to waiting. Otherwise the preview starts without the delay: sliding from (3, 4) to (4,
    // 4) loads spring 3 and pulls back spring 4 in the same call.
    if (!HasMissingSquare(logic.Board().GetGemAt(entered.X, entered.Y, 0))) {
        _targetPoint = entered;
        StartGemsShaking();
    }
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateShowingPotentialMove::DoProcessButtonPointerExit(IVoButton* button) {
    if (PlayFieldCell(button) == nullptr) return VoYield::ContinueImmediately();
    Release(StopGemsShaking());
    if (_targetPoint == VoPointInt2d::Min) return VoYield::ContinueImmediately();
    // Min has been ruled out above, so the column is a real one. The condition matches the cases
    // in which the spring was pulled back.
    const MoveType type = Logic().GetMoveType(_targetPoint);
    if (type != MoveType::TriggerTappable && !(type == MoveType::Illegal && HasNoGemToShoot(_targetPoint)))
        SetSpring(_targetPoint.X, static_cast<int>(Spring::Loaded));
    // With the target cleared, lifting the finger off the board plays no move.
    _targetPoint = VoPointInt2d::Min;
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateShowingPotentialMove::DoProcessButtonPointerUp(IVoButton*) {
    // The button is ignored: what counts is the last cell the finger was on, and Min means there
    // is none.
    if (_targetPoint == VoPointInt2d::Min) return VoStateYield::StartState(std::make_shared<KoStateWaitingForAction>());
    const VoPointInt2d cell = _targetPoint;
    VoYieldRef<> stop = StopGemsShaking();
    // The default covers an illegal move, which goes on to ShowingBadMove without a UI action
    // being reported.
    KoPuzzleStateId next = KoPuzzleStateId::ShowingBadMove;
    switch (Logic().GetMoveType(cell)) {
        case MoveType::TriggerTappable:
            ReportUIAction(KoMoveResultsUIAction::Reason::BoardCell, cell);
            next = KoPuzzleStateId::CombiningBursts;
            break;
        case MoveType::ShootGem:
            ReportUIAction(KoMoveResultsUIAction::Reason::BoardCell, cell);
            next = KoPuzzleStateId::ShootingGem;
            break;
        case MoveType::Illegal: break;
    }
    std::shared_ptr<VoState> state = KoPuzzleNeighbours::Get().NewState(next, Logic().IsHardLevel());
    // With no state to start, the cleanup is still returned so that the preview ends properly.
    if (!state) return stop;
    // The cell travels along as the next state's start data.
    return stop + VoStateYield::StartState(std::move(state), cell);
}
