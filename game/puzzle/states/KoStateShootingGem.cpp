/*
 * Shoots a gem from the reel to a board cell and passes that cell on to the matching state. The
 * logic resolves the shot at the start, so the board model already holds the outcome while the
 * views still have to catch up. A loop then reads the result tree, sorts the landing into cover,
 * merge or empty, launches the views with that choice, waits out the flight and settles them. The
 * result tree belongs to the state until the loop disposes it at the end, or the destructor does
 * if the loop never got there. Views outside the grid during the flight are held in two members,
 * so that a confirmed quit can hand them back.
 */
#include "game/puzzle/states/KoStateShootingGem.h"

#include <cmath>
#include <memory>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoSlider.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateMatching.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoReelSpringController.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/SceneObject.h"

namespace {

using namespace KoPuzzleStateHelpers;
using PieceState = KoGemPieceView::AnimationState;
using GroupState = KoGemGroupAnimator::AnimationState;
using SquareState = KoBoardSquareAnimator::AnimationState;

// Plays the piece's state so that it ends when the flight does: a state
// longer than the flight is sped up to fit it, a shorter one starts later.
void EndWithLanding(KoGemPieceView& view, PieceState state, float remaining) {
    // The factor goes back to 1 before the duration is read, so the ratio below starts from normal
    // speed. With 0.4 s of flight left, a 0.6 s state gets factor 1.5 and starts at once, while a
    // 0.3 s state keeps its speed and starts after 0.1 s. With no flight time left, the state
    // starts at once at normal speed.
    view.AccelerateStateForAllAnimators(state, 1.0f);
    float duration = view.GetStateDuration(state);
    if (duration > remaining && remaining > 0.0f) {
        view.AccelerateStateForAllAnimators(state, duration / remaining);
        duration = remaining;
    }
    Release(view.StartStateForAllAnimators(state, std::max(0.0f, remaining - duration)));
}

// Drops the depth, since the flight's slide target has only x and y.
platform::Vector2 Flat(platform::Vector3 v) { return {v.x, v.y}; }

}  // namespace

KoStateShootingGem::KoStateShootingGem() : KoStateMatchProcessingStep(StateName) {}

// Covers the case where the state ends before its flight loop has disposed the results. The loop
// nulls the pointer when it disposes them, so this happens only once.
KoStateShootingGem::~KoStateShootingGem() {
    if (_shootingResults != nullptr) std::exchange(_shootingResults, nullptr)->Dispose();
}

// Expects the target cell as a VoPointInt2d. The pointer form of any_cast gives null on another
// type instead of throwing, and the target then becomes VoPointInt2d::Min. The start does not wait
// for the flight: the loop runs on and requests the next state itself.
VoYieldInstruction* KoStateShootingGem::DoStart(const std::string& previousStateName,
                                                const std::any& dataFromPrevState) {
    Release(KoStateMatchProcessingStep::DoStart(previousStateName, dataFromPrevState));
    const auto* cell = std::any_cast<VoPointInt2d>(&dataFromPrevState);
    VoAssert::IsTrue(cell != nullptr, "The shot needs a VoPointInt2d cell");
    _targetPoint = cell != nullptr ? *cell : VoPointInt2d::Min;
    KoGameLogic& logic = Logic();
    _shootingResults = logic.ShootGem(_targetPoint);
    // Read after ShootGem, so the count shown is the one left after this shot, while the gem is
    // still in the air.
    _puzzleHudView->SetMoveCount(logic.MovesRemaining(), true);
    StartLoop(VoCoroutine([life = Ref()] { return FlyGemToPoint(life); }), FlyLoopName, true);
    return VoYield::ContinueImmediately();
}

// When a quit is confirmed and the level can be played again, a gem caught in flight or being
// covered is in no grid cell, so it is handed back here. Each reference is cleared first, so a
// second resume finds nothing to return.
VoYieldInstruction* KoStateShootingGem::DoResume(const std::string& previousStateName,
                                                 const std::any& dataFromPrevState) {
    if (KoPuzzleNeighbours::Get().IsQuitConfirmed(dataFromPrevState) && CanPlayAgain()) {
        for (platform::Ref<KoGemGroupView>* held : {&_flyingView, &_coveredView}) {
            KoGemGroupView* view = held->Get();
            held->Reset();
            if (view == nullptr) continue;
            ReturnDetachedGemView(*view);
        }
    }
    return KoStateMatchProcessingStep::DoResume(previousStateName, dataFromPrevState);
}

// One destroyed piece from another group is enough for Cover, wherever it stands in the tree.
// Merge needs at least one destroyed piece, all of them from the shot group itself. A tree with no
// destroyed pieces means the cell was free.
KoStateShootingGem::Landing KoStateShootingGem::ClassifyLanding(KoMoveResults& shot) {
    const auto* moved = shot.As<KoMoveResultsGemGroupMoved>();
    const KoGemGroup* shotGroup = moved != nullptr ? moved->MovedGem() : nullptr;
    bool merge = false;
    for (KoMoveResults* node : shot.GetFlattenedResultTree()) {
        const auto* destroyed = node->As<KoMoveResultsGemPieceDestroyed>();
        if (destroyed == nullptr) continue;
        if (destroyed->DestroyedGemGroup() == shotGroup) {
            merge = true;
        } else {
            return Landing::Cover;
        }
    }
    return merge ? Landing::Merge : Landing::Empty;
}

// Static, and holding the state through a life reference, because the state can be gone when the
// loop wakes after its wait. The pointer to it must be fetched again after such a wait.
VoCoroutineSequence KoStateShootingGem::FlyGemToPoint(VoStateRef life) {
    auto* self = static_cast<KoStateShootingGem*>(life.Get());
    if (self == nullptr) co_return;
    KoBoardView& board = *self->_puzzleBoardView;
    KoReelView& reels = *self->_puzzleReelView;
    KoMoveResults* results = self->_shootingResults;
    auto* shot = results != nullptr ? results->As<KoMoveResultsGemGroupMoved>() : nullptr;
    // A null result and a result of another kind both end here: whatever exists is disposed and
    // matching starts with no flight. Past this point both results and shot are non-null.
    if (!VoAssert::IsNotNull(shot, "The shot's result is not a group move")) {
        if (results != nullptr) std::exchange(self->_shootingResults, nullptr)->Dispose();
        co_yield VoStateYield::StartState(std::make_shared<KoStateMatching>(), self->_targetPoint);
        co_return;
    }
    // The starting position is a reel cell and the final one a board cell, so each is looked up
    // only in its own view.
    const VoPointInt3d from = shot->InitialPosition;
    const VoPointInt3d to = shot->FinalPosition;
    const KoGemGroup* shotGroup = shot->MovedGem();

    // Launch.
    KoGemGroupView* flying = reels.GetViewForPosition(from);
    KoGemGroupView* covered = nullptr;
    const Landing landing = ClassifyLanding(*results);
    float remaining = 0.0f;
    if (VoAssert::IsNotNull(flying, "No reel view at the shot's reel cell")) {
        flying->SetSortingLayer("Flying Gems");
        const platform::Vector3 start = flying->GetSceneObject()->GetPosition();
        const platform::Vector3 destination = board.GetAlignerForPoint(to);
        const float distance = platform::Vector3::Distance(start, destination);
        const float reference =
            platform::Vector3::Distance(start, board.GetAlignerForPoint(VoPointInt2d(to.X, ReferenceRow)));
        KoGemGroupAnimator* animator = flying->Animator.Get();
        VoSlider* slider = animator != nullptr ? animator->MasterSlider() : nullptr;
        if (slider != nullptr) {
            // Scaling by distance makes each flight last reference / Speed, however far the target
            // row is. With Speed 10, distance 6 and reference 4 the speed is 15, and 6 / 15 gives
            // 0.4 s, the same as 4 / 10.
            const float speed = shot->Speed * distance / reference;
            // A zero reference makes the division infinite or NaN, and the slider then keeps the
            // speed it had. A zero distance gives speed 0, which also keeps the old speed but is
            // no error, so it is not logged.
            if (std::isfinite(speed) && speed > 0.0f) {
                slider->SlideSpeed = speed;
            } else if (distance > 0.0f) {
                VoDebug::LogError(
                    "KoStateShootingGem - no flight speed for distance {0} and reference {1}; keeping {2}", distance,
                    reference, slider->SlideSpeed);
            }
            slider->SlideTo(Flat(destination));
            // Stays 0 without a slider or a positive speed, and the landing then follows without a
            // flight time.
            if (slider->SlideSpeed > 0.0f) remaining = distance / slider->SlideSpeed;
        }
        if (animator != nullptr) {
            Release(animator->StartState(GroupState::FlyingToBoard, 0.0f));
            animator->QueueState(GroupState::FlyingToBoardCleanup);
            animator->QueueState(GroupState::IdleBoard);
        }
    }
    if (KoReelSpringController* spring = reels.GetSpringControllerAt(from.X))
        spring->SetSpringState(KoReelSpringController::SpringState::Unloaded);
    // The gem leaves the reel grid now, whatever the landing: taking a view
    // out of the reels restarts the square's resting look, which would cut
    // the shot look short and lose the boosted one.
    if (flying != nullptr) reels.DetachGemAt(from);
    // A covering gem joins the grid at once; the others are outside it until they land.
    if (landing != Landing::Cover) self->_flyingView = Shared(flying);
    if (KoBoardSquareAnimator* square = reels.GetSquareAnimator(from.X, 0, 0)) {
        // Asked after the shot has been resolved, so the look the square settles into matches the
        // state the shot left behind.
        const bool boosted = self->Logic().HasDoubleLaser();
        Release(square->StartState(boosted ? SquareState::ShotBoosted : SquareState::Shot, 0.0f));
        square->QueueState(boosted ? SquareState::Boosted : SquareState::Visible);
    }
    // The old view must be fetched before the cell is detached, and the cell emptied before the
    // shot gem goes in. The old view stays on the board as a fake gem, so it can still be seen
    // until the other one lands on it.
    if (landing == Landing::Cover && flying != nullptr) {
        covered = board.GetViewForPosition(to);
        board.DetachGemAt(to);
        board.InsertGemAt(to, shotGroup, flying);
        if (covered != nullptr) {
            board.AddFakeGemView(covered);
            self->_coveredView = Shared(covered);
            for (KoMoveResults* node : results->GetFlattenedResultTree()) {
                const auto* destroyed = node->As<KoMoveResultsGemPieceDestroyed>();
                // The tree may also hold pieces destroyed for other reasons; only those covered by
                // this shot play the covered state.
                if (destroyed == nullptr || destroyed->Initiator != KoMoveResultsGemPieceDestroyed::Reason::Covered)
                    continue;
                if (KoGemPieceView* view = covered->GetViewForPiece(destroyed->DestroyedGemPiece()))
                    EndWithLanding(*view, PieceState::Covered, remaining);
            }
        }
    } else if (landing == Landing::Merge && flying != nullptr) {
        // The model has already merged the shot, so its group must be there before the view lands.
        VoAssert::IsNotNull(self->Logic().Board().GetGemAt(to.X, to.Y, to.Z), "No group at the merged cell");
        for (int i = 0; i < flying->GetNumberOfPieces(); ++i)
            if (KoGemPieceView* view = flying->GetViewForPieceIndex(i))
                EndWithLanding(*view, PieceState::CoveringLock, remaining);
    }
    // The wait matches the time the piece states were fitted to, so they end as the gem arrives.
    co_yield VoYield::WaitForSeconds(remaining);
    if ((self = static_cast<KoStateShootingGem*>(life.Get())) == nullptr) co_return;

    // Landing.
    self->_flyingView.Reset();
    self->_coveredView.Reset();
    if (flying != nullptr) {
        switch (landing) {
            case Landing::Cover:
                flying->SetSortingLayer("Resting Gems");
                if (covered != nullptr) {
                    if (KoGemPieceView* first = covered->GetViewForPieceIndex(0)) {
                        // The first piece view takes the whole covered group along after a short
                        // delay, so the old gem does not vanish at the moment of contact.
                        first->DelayedDestroy(covered, 0.1f);
                    } else if (platform::SceneObject* object = covered->GetSceneObject()) {
                        // No piece view to take it along: it goes back now.
                        covered->ClearPieceViews();
                        KoGemPieceView::ReturnOrDestroy(*object);
                    }
                }
                break;
            case Landing::Merge: {
                KoGemGroupView* target = board.GetViewForPosition(to);
                const KoGemGroup* model = self->Logic().Board().GetGemAt(to.X, to.Y, to.Z);
                if (VoAssert::IsNotNull(target, "No board view at the merged cell") && model != nullptr) {
                    // Runs from the last piece down, so that detaching one leaves the lower
                    // indices valid: three pieces go 2, 1, 0. Each view is attached to the merged
                    // group's piece at the same index, not to the one it showed in flight.
                    for (int i = flying->GetNumberOfPieces() - 1; i >= 0; --i) {
                        KoGemPieceView* view = flying->GetViewForPieceIndex(i);
                        const KoGemPiece* piece = flying->GetPieceAt(i);
                        if (view == nullptr) continue;
                        flying->DetachPieceView(piece);
                        view->SetSortingLayer("Resting Gems");
                        target->AttachPieceView(view, model->GetPieceAt(i), 0);
                    }
                }
                // Its piece views now belong to the target, so only the emptied group goes back.
                // The pointer is nulled so that the idle state below is not started on it.
                KoGemPieceView::ReturnOrDestroy(*flying->GetSceneObject());
                flying = nullptr;
                break;
            }
            case Landing::Empty:
                flying->SetSortingLayer("Resting Gems");
                // Unlike a covering gem, which joined at launch, this one enters the grid only on
                // landing.
                board.InsertGemAt(to, shotGroup, flying);
                break;
        }
        if (flying != nullptr)
            if (KoGemGroupAnimator* animator = flying->Animator.Get())
                Release(animator->StartState(GroupState::IdleBoard, 0.0f));
    }
    // Disposed only after the landing, which still uses the shot group read from these results.
    if (self->_shootingResults != nullptr) std::exchange(self->_shootingResults, nullptr)->Dispose();
    co_yield VoStateYield::StartState(std::make_shared<KoStateMatching>(), self->_targetPoint);
}
