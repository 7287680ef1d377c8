/*
 * Fires a shot that the logic will refuse and plays the refusal as an animation chosen by its
 * reason. DoStart checks the cell, takes the results from ShootGem and starts one of two loops, or
 * goes straight back to KoStateWaitingForAction when there is nothing to show. Both loops read the
 * cells from the stored results, so these must stay undisposed until the loop is done. Each loop
 * holds a VoStateRef and looks the state up again after a wait before touching it, then disposes
 * of the results and yields the waiting state.
 */
#include "game/puzzle/states/KoStateShowingBadMove.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoSlider.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/results/KoMoveResultsFalseMove.h"
#include "game/puzzle/states/KoMarkerFade.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoReelSpringController.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/SceneObject.h"

namespace {

using namespace KoPuzzleStateHelpers;
using Reason = KoMoveResultsFalseMove::Reason;
using GroupState = KoGemGroupAnimator::AnimationState;
using Spring = KoReelSpringController::SpringState;

platform::Vector2 Flat(platform::Vector3 v) { return {v.x, v.y}; }

// Gives null once the state behind the reference is gone, which is how the loops learn that they
// must stop. The cast is unchecked and relies on the reference having been made by this class's
// own Ref().
KoStateShowingBadMove* Live(const VoStateRef& life) { return static_cast<KoStateShowingBadMove*>(life.Get()); }

// Null both for missing results and for results of another kind, so DoStart can test the two cases
// at once.
const KoMoveResultsFalseMove* Refusal(KoMoveResults* results) {
    return results != nullptr ? results->As<KoMoveResultsFalseMove>() : nullptr;
}

}  // namespace

KoStateShowingBadMove::KoStateShowingBadMove() : KoStateMatchProcessingStep(StateName) {}

KoStateShowingBadMove::~KoStateShowingBadMove() { DisposeResults(); }

// The pointer is cleared before Dispose runs, so a second call does nothing. That matters because
// the loops dispose when they finish and the destructor calls this again; the destructor's call
// does the work when a loop was cut short.
void KoStateShowingBadMove::DisposeResults() {
    if (_shootingResults != nullptr) std::exchange(_shootingResults, nullptr)->Dispose();
}

VoYieldInstruction* KoStateShowingBadMove::DoStart(const std::string& previousStateName,
                                                   const std::any& dataFromPrevState) {
    Release(KoStateMatchProcessingStep::DoStart(previousStateName, dataFromPrevState));
    const auto* cell = std::any_cast<VoPointInt2d>(&dataFromPrevState);
    VoAssert::IsTrue(cell != nullptr, "The bad move needs a VoPointInt2d cell");
    KoGameLogic& logic = Logic();
    // Shooting a legal square would change the board with nothing shown; the
    // state is only ever started for a refused one.
    if (cell == nullptr || logic.GetMoveType(*cell) == KoGameLogic::MoveType::ShootGem) {
        VoDebug::LogError("KoStateShowingBadMove - {0} is not a refused square",
                          cell != nullptr ? cell->ToString() : std::string("no cell"));
        return VoStateYield::StartState(std::make_shared<KoStateWaitingForAction>());
    }
    // From here the state owns the results, and each way out of it has to pass through
    // DisposeResults.
    _shootingResults = logic.ShootGem(*cell);
    const KoMoveResultsFalseMove* refusal = Refusal(_shootingResults);
    if (!VoAssert::IsNotNull(refusal, "The refused shot's result is not a false move")) {
        DisposeResults();
        return VoStateYield::StartState(std::make_shared<KoStateWaitingForAction>());
    }
    // The first two reasons have a gem on the reel that can fly, the third has none, and the last
    // two show nothing and fall out of the switch to the immediate return.
    switch (refusal->Initiator) {
        case Reason::NotEnoughMatches:
        case Reason::CantCoverTarget:
            // The loop captures a state reference instead of this, so it can notice that the state
            // has ended while it was waiting.
            StartLoop(VoCoroutine([life = Ref()] { return FlyGemToPoint(life); }), FlyLoopName, true);
            return VoYield::ContinueImmediately();
        case Reason::NoGemToShoot:
            StartLoop(VoCoroutine([life = Ref()] { return HighlightEmptyReel(life); }), EmptyReelLoopName, true);
            return VoYield::ContinueImmediately();
        case Reason::NotOnBoard:
        case Reason::TappableObject: break;
    }
    DisposeResults();
    return VoStateYield::StartState(std::make_shared<KoStateWaitingForAction>());
}

VoCoroutineSequence KoStateShowingBadMove::FlyGemToPoint(VoStateRef life) {
    KoStateShowingBadMove* self = Live(life);
    if (self == nullptr) co_return;
    // This refers into the stored results and is valid only until DisposeResults; the two cells
    // are copied out for use across the waits.
    const KoMoveResultsFalseMove& refusal = *Refusal(self->_shootingResults);
    const VoPointInt3d source = refusal.SourceCell;
    const VoPointInt2d target = refusal.TargetCell;
    KoBoardView& board = *self->_puzzleBoardView;
    KoReelView& reels = *self->_puzzleReelView;

    platform::Ref<KoGemGroupView> group = Shared(reels.GetViewForPosition(source));
    KoGemGroupAnimator* animator = group ? group->Animator.Get() : nullptr;
    VoSlider* slider = animator != nullptr ? animator->MasterSlider() : nullptr;
    VoAssert::IsNotNull(slider, "No reel gem view with a slider at the refused shot's reel cell");
    float speed = _badMoveSlideSpeed;
    if (group) {
        group->SetSortingLayer("Flying Gems");
        const platform::Vector3 start = group->GetSceneObject()->GetPosition();
        const platform::Vector3 destination = board.GetAlignerForPoint(target);
        const float distance = platform::Vector3::Distance(start, destination);
        // Speed grows with distance so that the time stays the same. With a reference distance of
        // 8 and a target 10 away, the speed is 40 * 10 / 8 = 50, and 10 / 50 gives the same 0.2
        // seconds as 8 / 40.
        const float reference =
            platform::Vector3::Distance(start, board.GetAlignerForPoint(VoPointInt2d(target.X, ReferenceRow)));
        // Every refused flight lasts as long as one into the reference row.
        const float scaled = _badMoveSlideSpeed * distance / reference;
        // A reference distance of zero gives infinity or NaN, and a target at the start point
        // gives zero; in those cases the base speed stays.
        if (std::isfinite(scaled) && scaled > 0.0f) speed = scaled;
        if (slider != nullptr) {
            slider->SlideSpeed = speed;
            slider->SlideTo(Flat(destination));
        }
        if (animator != nullptr) Release(animator->StartState(GroupState::FalseMovingUp, 0.0f));
    }
    platform::Ref<KoReelSpringController> spring = Shared(reels.GetSpringControllerAt(source.X));
    if (KoReelSpringController* s = spring.Get()) s->SetSpringState(Spring::Unloaded);
    // Asked after SlideTo, so it covers the flight just begun. The highlight's fade and the wait
    // share this value, which brings the square to full strength as the gem arrives. Without a
    // slider it is zero and the wait adds no time.
    float remaining = slider != nullptr ? slider->GetRemainingSlideTime() : 0.0f;
    std::shared_ptr<VoAlphaFader> highlight =
        KoMarkerFade::FaderOf(board.AddBoardSquareHighlight(self->Logic().Reels().GetGemAt(source), target));
    KoMarkerFade::Fade(highlight, 0.0f, 1.0f, remaining, false);
    co_yield VoYield::WaitForSeconds(remaining);

    // The bump.
    animator = group ? group->Animator.Get() : nullptr;
    // No liveness check is needed between the wait and this line, because it uses the group
    // reference and not the state. The animator is fetched again after each wait since it is a
    // plain pointer.
    if (animator != nullptr) co_yield animator->StartState(GroupState::FalseMovingImpact, 0.0f);
    if ((self = Live(life)) == nullptr) co_return;

    // And back to the reel.
    animator = group ? group->Animator.Get() : nullptr;
    slider = animator != nullptr ? animator->MasterSlider() : nullptr;
    remaining = 0.0f;
    if (slider != nullptr) {
        slider->SlideSpeed = speed;
        // The way back keeps the outbound speed but asks the slider for its own remaining time, as
        // it ends at the reel's aligner and not at the recorded start position.
        slider->SlideTo(Flat(reels.GetAlignerForPoint(source)));
        remaining = slider->GetRemainingSlideTime();
    }
    if (animator != nullptr) Release(animator->StartState(GroupState::FalseMovingDown, 0.0f));
    KoMarkerFade::Fade(highlight, 1.0f, 0.0f, remaining, true);
    co_yield VoYield::WaitForSeconds(remaining);
    if ((self = Live(life)) == nullptr) co_return;

    // The spring was unloaded when the gem left; it gets the push of the returning gem first and
    // is then marked loaded again.
    if (KoReelSpringController* s = spring.Get()) {
        s->ApplyGemReturnForce();
        s->SetSpringState(Spring::Loaded);
    }
    if (KoGemGroupView* view = group.Get()) {
        view->SetSortingLayer("Resting Gems");
        if (KoGemGroupAnimator* a = view->Animator.Get()) {
            Release(a->StartState(GroupState::FalseMovingDownCleanup, 0.0f));
            // Queued behind the cleanup look, so the gem settles into its reel idle after that
            // look instead of replacing it.
            a->QueueState(GroupState::IdleReels);
        }
    }
    self->DisposeResults();
    co_yield VoStateYield::StartState(std::make_shared<KoStateWaitingForAction>());
}

// Nothing moves here, so the timing comes from the marker constants and not from a slider.
VoCoroutineSequence KoStateShowingBadMove::HighlightEmptyReel(VoStateRef life) {
    KoStateShowingBadMove* self = Live(life);
    if (self == nullptr) co_return;
    const KoMoveResultsFalseMove& refusal = *Refusal(self->_shootingResults);
    KoReelView& reels = *self->_puzzleReelView;
    std::shared_ptr<VoAlphaFader> redX =
        KoMarkerFade::FaderOf(reels.AddRedX(VoPointInt2d(refusal.SourceCell.X, refusal.SourceCell.Y)));
    KoMarkerFade::Fade(redX, 0.0f, 1.0f, MarkerFadeSeconds, false);
    std::shared_ptr<VoAlphaFader> column =
        KoMarkerFade::FaderOf(self->_puzzleBoardView->AddColumnHighlight(refusal.TargetCell.X));
    KoMarkerFade::Fade(column, 0.0f, ColumnHighlightAlpha, MarkerFadeSeconds, false);
    VoSoundManager::Instance()->PlayClip(reels.NoReelGemAudio(), 0.0f);
    // The wait starts together with the fade-in, not after it: the markers rise for 0.25 seconds,
    // stand at full strength for the other 0.25, then fade for 0.25, about 0.75 seconds in all.
    co_yield VoYield::WaitForSeconds(MarkerHoldSeconds);
    if ((self = Live(life)) == nullptr) co_return;
    KoMarkerFade::Fade(redX, 1.0f, 0.0f, MarkerFadeSeconds, true);
    // Starts from the alpha the fade-in ended on, so the column does not jump in brightness.
    KoMarkerFade::Fade(column, ColumnHighlightAlpha, 0.0f, MarkerFadeSeconds, true);
    co_yield VoYield::WaitForSeconds(MarkerFadeSeconds);
    if ((self = Live(life)) == nullptr) co_return;
    self->DisposeResults();
    co_yield VoStateYield::StartState(std::make_shared<KoStateWaitingForAction>());
}
