/*
 * Merges the powerups taking part in a combination on the board and hands the result on to be
 * fired. The start step asks the game logic for the combination; with none, control passes
 * straight to ordinary matching. Otherwise a coroutine reads the move results twice: destroyed
 * pieces become flights towards the tapped square, then created pieces are put on the board and
 * animated. The results must therefore outlive the flights, and they are disposed just before the
 * next state starts, or by the destructor if the state ends early.
 */
#include "game/puzzle/states/KoStateCombiningBursts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoSlider.h"
#include "engine/presentation/VoSliderSettings.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateFiringSuperwildCombo.h"
#include "game/puzzle/states/KoStateMatching.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "platform/engine/Time.h"

namespace {

using namespace KoPuzzleStateHelpers;
using PieceState = KoGemPieceView::AnimationState;
using FlightState = KoStateCombiningBursts::FlyingPowerupState;

platform::Vector2 Flat(platform::Vector3 v) { return {v.x, v.y}; }

// Null means the state is gone. The coroutine calls this again after its yields and ends on null,
// because a pointer taken before a yield may no longer be valid.
KoStateCombiningBursts* Live(const VoStateRef& life) { return static_cast<KoStateCombiningBursts*>(life.Get()); }

KoGemPieceView* FirstPieceView(const KoBoardView& board, VoPointInt3d square) {
    KoGemGroupView* group = board.GetViewForPosition(square);
    return group != nullptr ? group->GetViewForPieceIndex(0) : nullptr;
}

// Null if the view, its first animator or the slider is absent, so callers need a single check.
VoSlider* SliderOf(const KoGemPieceView* view) {
    KoGemPieceAnimator* animator = view != nullptr ? view->GetAnimator(0) : nullptr;
    return animator != nullptr ? animator->MasterSlider() : nullptr;
}

}  // namespace

KoStateCombiningBursts::KoStateCombiningBursts() : KoStateMatchProcessingStep(StateName) {}

KoStateCombiningBursts::~KoStateCombiningBursts() { DisposeResults(); }

// The pointer is cleared before Dispose runs, so the destructor does nothing when the coroutine
// has already disposed the results.
void KoStateCombiningBursts::DisposeResults() {
    if (_combiningResults != nullptr) std::exchange(_combiningResults, nullptr)->Dispose();
}

VoYieldInstruction* KoStateCombiningBursts::DoStart(const std::string& previousStateName,
                                                    const std::any& dataFromPrevState) {
    Release(KoStateMatchProcessingStep::DoStart(previousStateName, dataFromPrevState));
    Release(_puzzleHudView->DisableSpinButton());
    // The pointer form of any_cast gives null for a wrong or empty payload instead of throwing. In
    // that case no combination is tried and Min is passed on as the cell.
    const auto* cell = std::any_cast<VoPointInt2d>(&dataFromPrevState);
    VoAssert::IsTrue(cell != nullptr, "The combination needs a VoPointInt2d cell");
    _targetPoint = cell != nullptr ? *cell : VoPointInt2d::Min;
    _controller->CancelHintTimer();
    KoGameLogic& logic = Logic();
    if (cell != nullptr) _combiningResults = logic.TryToCombinePowerups(VoPointInt3d(cell->X, cell->Y, 0));
    // Read after the combination attempt, so the display shows the count as the logic leaves it.
    _puzzleHudView->SetMoveCount(logic.MovesRemaining(), true);
    if (_combiningResults == nullptr)
        return VoStateYield::StartState(std::make_shared<KoStateMatching>(), _targetPoint);
    // The lambda captures a state reference rather than this, so the loop can tell when the state
    // has gone.
    StartLoop(VoCoroutine([life = Ref()] { return WaitForAnimations(life); }), WaitLoopName, true);
    return VoYield::ContinueImmediately();
}

// Spaces the landings comboSlideInterval apart, starting with the shortest flight. Each later
// flight is sped up if it would be late or held back if it would be early. With times 0.4, 0.5 and
// 1.0 and an interval of 0.2, the targets are 0.4, 0.6 and 0.8: the second waits 0.1 and the third
// flies at 1.25 times its speed.
void KoStateCombiningBursts::ScheduleArrivals(std::vector<FlyingPowerupData>& flights, float comboSlideInterval) {
    std::stable_sort(flights.begin(), flights.end(), [](const FlyingPowerupData& a, const FlyingPowerupData& b) {
        return a.TravelTime < b.TravelTime;
    });
    if (flights.empty()) return;
    float target = flights.front().TravelTime;
    for (FlyingPowerupData& flight : flights) {
        // A target of 0 cannot be reached faster; such a flight keeps its speed.
        if (target < flight.TravelTime && target > 0.0f)
            flight.SpeedScale = flight.TravelTime / target;
        else if (target > flight.TravelTime)
            flight.Delay = target - flight.TravelTime;
        target += comboSlideInterval;
    }
}

VoCoroutineSequence KoStateCombiningBursts::WaitForAnimations(VoStateRef life) {
    KoStateCombiningBursts* self = Live(life);
    if (self == nullptr) co_return;
    KoBoardView& board = *self->_puzzleBoardView;
    const VoPointInt3d initial(self->_targetPoint.X, self->_targetPoint.Y, 0);
    const platform::Vector3 destination = board.GetAlignerForPoint(initial);

    // The tapped powerup gets ready.
    KoGemGroupView* tappedGroup = board.GetViewForPosition(initial);
    platform::Ref<KoGemPieceView> tapped =
        Shared(tappedGroup != nullptr ? tappedGroup->GetViewForPieceIndex(0) : nullptr);
    if (tappedGroup != nullptr) tappedGroup->SetSortingLayer("Flying Gems");
    if (KoGemPieceView* view = tapped.Get()) {
        co_yield view->StartStateForAllAnimators(PieceState::ComboActivating, 0.0f);
        if ((self = Live(life)) == nullptr) co_return;
    }

    // The flights.
    KoMoveResults& merge = *self->_combiningResults;
    std::vector<FlyingPowerupData> flights;
    for (int i = 0; i < merge.GetNumberOfResultingActions(); ++i) {
        const auto* destroyed = merge.ResultingAction(i)->As<KoMoveResultsGemPieceDestroyed>();
        // The tapped piece is the destination, so it gets no flight; its square is cleared after
        // the others have landed.
        if (destroyed == nullptr || destroyed->FinalPosition == initial) continue;
        FlyingPowerupData flight;
        flight.SourcePosition = destroyed->FinalPosition;
        KoGemPieceView* view = FirstPieceView(board, destroyed->FinalPosition);
        flight.TravellingPiece = Shared(view);
        KoGemPieceAnimator* animator = view != nullptr ? view->GetAnimator(0) : nullptr;
        VoSlider* slider = SliderOf(view);
        if (animator != nullptr && slider != nullptr) {
            // Must come before the travel time is worked out, since the settings can change
            // SlideSpeed.
            if (animator->ComboSliderSettings) slider->ApplySettings(*animator->ComboSliderSettings);
            const float distance =
                platform::Vector3::Distance(board.GetAlignerForPoint(destroyed->FinalPosition), destination);
            const float time = distance / slider->SlideSpeed;
            // A zero slide speed gives infinity or NaN, which would upset the sort and the
            // targets, so it counts as 0. Normally 6 units at speed 12 take 0.5 seconds.
            flight.TravelTime = std::isfinite(time) && time > 0.0f ? time : 0.0f;
        }
        flights.push_back(std::move(flight));
    }
    KoGemPieceAnimator* tappedAnimator = tapped ? tapped->GetAnimator(0) : nullptr;
    ScheduleArrivals(flights, tappedAnimator != nullptr ? tappedAnimator->ComboSlideInterval : 0.0f);

    VoYieldRef<> donePulsing = VoYield::ContinueImmediately();
    ReleaseAtExit heldPulsing{donePulsing};
    const double start = platform::Time::GetTime();
    // One pass per frame moves each flight from Waiting to Flying to Done. A flight that starts in
    // this pass still marks it incomplete, so landing is tested in a later frame at the earliest.
    // Without flights the loop ends at once.
    for (;;) {
        const float elapsed = static_cast<float>(platform::Time::GetTime() - start);
        bool complete = true;
        for (FlyingPowerupData& flight : flights) {
            KoGemPieceView* view = flight.TravellingPiece.Get();
            if (flight.CurrentState == FlightState::Waiting) {
                complete = false;
                if (elapsed < flight.Delay) continue;
                flight.CurrentState = FlightState::Flying;
                KoGemPieceAnimator* animator = view != nullptr ? view->GetAnimator(0) : nullptr;
                if (VoSlider* slider = SliderOf(view)) {
                    // Scaled before the slide begins: at 1.25, a flight of 1.0 second takes 0.8.
                    slider->SlideSpeed *= flight.SpeedScale;
                    slider->SlideTo(Flat(destination));
                }
                if (animator != nullptr) Release(animator->StartState(PieceState::JoiningCombo, 0.0f));
            } else if (flight.CurrentState == FlightState::Flying) {
                // Landing is decided by the animators, not by the computed time; a flight without
                // a view counts as landed.
                if (view != nullptr && !view->AreAllAnimatorsFinished()) {
                    complete = false;
                    continue;
                }
                // Each landing starts a pulse on the tapped piece and adds it to donePulsing,
                // which is waited on after the last landing.
                if (KoGemPieceAnimator* animator = tapped ? tapped->GetAnimator(0) : nullptr)
                    donePulsing = donePulsing + animator->StartState(PieceState::ComboJoined, 0.0f);
                flight.CurrentState = FlightState::Done;
                board.RemoveGemAt(flight.SourcePosition);
            }
        }
        if (complete) break;
        co_yield VoYield::Continue();
        if ((self = Live(life)) == nullptr) co_return;
    }
    co_yield std::exchange(donePulsing, nullptr);
    if ((self = Live(life)) == nullptr) co_return;

    // The merged powerup takes the tapped square.
    board.RemoveGemAt(initial);
    for (int i = 0; i < self->_combiningResults->GetNumberOfResultingActions(); ++i) {
        const auto* created = self->_combiningResults->ResultingAction(i)->As<KoMoveResultsGemPieceCreated>();
        if (created == nullptr) continue;
        board.AddGem(created->OwnerGroup(), created->InitialPosition);
        KoGemPieceView* view = FirstPieceView(board, created->InitialPosition);
        if (view == nullptr) continue;
        platform::Ref<KoGemPieceView> made = Shared(view);
        co_yield view->StartStateForAllAnimators(PieceState::MadeByCombo, 0.0f);
        if ((self = Live(life)) == nullptr) co_return;
        // Looked up again through the reference because the view may have gone during the
        // animation.
        if (KoGemPieceView* live = made.Get()) Release(live->StartStateForAllAnimators(PieceState::IdleBoard, 0.0f));
    }
    self->DisposeResults();
    co_yield VoStateYield::StartState(std::make_shared<KoStateFiringSuperwildCombo>(), self->_targetPoint);
}
