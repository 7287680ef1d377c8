/*
 * Shows the level's goal and then moves on to the next puzzle state. With PresentGoal set and a
 * dialog at hand, DoStart launches the MainAnimation loop, which sets the buttons, brings the
 * dialog in, plays it, sends it out and leaves; otherwise DoStart does the UI changes and leaves
 * at once. The loop holds a VoStateRef instead of the state and looks it up again after each wait,
 * since the state can end in between. A spin press drops that loop and starts Spinning, while
 * TransitionOut goes on with nothing but its own shared pointers.
 */
#include "game/puzzle/states/KoStateShowingGoalStart.h"

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoSceneView.h"
#include "engine/core/states/VoStateYield.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGoalList.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoReelView.h"

namespace {

using namespace KoPuzzleStateHelpers;
using UIState = KoGameLogic::UIElementState;

}  // namespace

KoStateShowingGoalStart::KoStateShowingGoalStart() : KoStatePuzzleBase(StateName) {}

KoStateShowingGoalStart::~KoStateShowingGoalStart() { DisposeMainLoopHandle(); }

// Gives null once the reference no longer leads to a state, so MainAnimation must call it again
// after a co_yield before touching any member.
KoStateShowingGoalStart* KoStateShowingGoalStart::Live(const VoStateRef& life) {
    return static_cast<KoStateShowingGoalStart*>(life.Get());
}

VoYieldInstruction* KoStateShowingGoalStart::DoStart(const std::string& previousStateName,
                                                     const std::any& dataFromPrevState) {
    Release(KoStatePuzzleBase::DoStart(previousStateName, dataFromPrevState));
    _autoClosing = false;
    _goalFlashDialog = KoPuzzleNeighbours::Get().GoalFlash();
    if (_goalFlashDialog) _goalFlashDialog->View().SetController(this);

    KoGameLogic& logic = Logic();
    // The event may be null. The goal list is handed the pointer as it is, but the dialog's
    // SetGoal takes a reference, hence the null check further down.
    KoGameEvent* goal = logic.LevelDefinition().GetNamedEvent(logic.GoalEventName);
    if (KoGoalList* goals = _puzzleHudView->GoalList()) {
        goals->SetGoal(goal);
        if (KoGoalListAnimator* animator = goals->Animator.Get()) {
            Release(animator->StartState(KoGoalListAnimator::AnimationState::PresentGoalItems, 0.0f));
            animator->QueueState(KoGoalListAnimator::AnimationState::Idle);
        }
    }

    if (logic.PresentGoal && _goalFlashDialog) {
        _goalFlashDialog->View().Activate();
        if (goal != nullptr) _goalFlashDialog->SetGoal(*goal);
        // The handle is kept so that a spin press, DoStop or the destructor can end the
        // presentation.
        _mainLoopHandle =
            StartLoop(VoCoroutine([life = Ref()] { return MainAnimation(life); }), MainLoopName, true).CreateHandle();
        return VoYield::ContinueImmediately();
    }
    // Without a presentation there is no MainAnimation to apply these changes and announce the
    // phase, so both happen here before leaving.
    logic.ApplyUIChanges(logic.UIChanges_GoalPresent);
    PresentPhase(KoPuzzlePhase::GoalDismiss);
    return Leave();
}

VoYieldRef<> KoStateShowingGoalStart::Leave() {
    const bool patterns = !Logic().QueuedPatterns_WaitForAction.empty();
    return StartNeighbourState(patterns ? KoPuzzleStateId::ApplyingPatterns : KoPuzzleStateId::CheckingReelLaser,
                               false);
}

void KoStateShowingGoalStart::DoStop(const std::string& nextStateName) {
    KoStatePuzzleBase::DoStop(nextStateName);
    DisposeMainLoopHandle();
}

void KoStateShowingGoalStart::DisposeMainLoopHandle() {
    // The member is cleared before Dispose runs, so a repeated or nested call finds null and does
    // nothing. The destructor may therefore follow DoStop without disposing twice.
    if (_mainLoopHandle != nullptr) std::exchange(_mainLoopHandle, nullptr)->Dispose();
}

VoYieldInstruction* KoStateShowingGoalStart::DoProcessButtonClick(IVoButton* button) {
    // The main loop is left in place here, unlike on a spin press: MainAnimation is still the one
    // that closes the dialog and leaves.
    if (_goalFlashDialog && button != nullptr && button == _goalFlashDialog->DismissEarlyButton())
        _goalFlashDialog->StopMainAnimation();
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateShowingGoalStart::DoProcessButtonPointerDown(IVoButton* button) {
    if (button == nullptr || button != _puzzleHudView->SpinButton() || !Logic().CanSpin())
        return VoYield::ContinueImmediately();
    if (!_autoClosing) {
        // The loop goes first. If it were still waiting when StopMainAnimation cuts the dialog
        // short, it could carry on, announce GoalDismiss a second time and leave for a state other
        // than Spinning.
        DisposeMainLoopHandle();
        ReportUIAction(KoMoveResultsUIAction::Reason::SpinButton, {0, 0});
        PresentPhase(KoPuzzlePhase::GoalDismiss);
        if (_goalFlashDialog) _goalFlashDialog->StopMainAnimation();
        Release(_puzzleHudView->DisableSpinButton());
        // Not waited for: it finishes the dialog's exit under the spin.
        StartTransitionOut();
    } else {
        // MainAnimation has already announced the phase and started the transition out, so doing
        // either again would run two exits on one dialog.
        ReportUIAction(KoMoveResultsUIAction::Reason::SpinButton, {0, 0});
    }
    return StartNeighbourState(KoPuzzleStateId::Spinning);
}

void KoStateShowingGoalStart::ApplyGoalPresentButtons() {
    KoGameLogic& logic = Logic();
    // This comes before the button states are read, so that the loops below work from the states
    // the changes leave behind.
    logic.ApplyUIChanges(logic.UIChanges_GoalPresent);
    const bool noPatterns = logic.QueuedPatterns_WaitForAction.empty();
    const bool boardMayEnable = !logic.GetLegalMoves(true).empty() && noPatterns;
    const VoPointInt2d size = logic.Board().Dimensions();
    for (int x = 0; x < size.X; ++x)
        for (int y = 0; y < size.Y; ++y) {
            // Enabled cells are on regardless of moves, while Programmatic ones follow the board.
            // With three legal moves and no queued patterns both kinds are interactable; with one
            // pattern queued, just the Enabled cells are.
            const UIState state = BoardButtonState(logic, x, y);
            _puzzleBoardView->SetButtonInteractable(
                {x, y}, state == UIState::Enabled || (state == UIState::Programmatic && boardMayEnable));
        }
    _puzzleReelView->EnableButtons();
    const bool spin = logic.SpinButtonState == UIState::Enabled ||
                      (logic.SpinButtonState == UIState::Programmatic && logic.CanSpin() && noPatterns);
    Release(spin ? _puzzleHudView->EnableSpinButton() : _puzzleHudView->DisableSpinButton());
}

VoLoopHandleCreator KoStateShowingGoalStart::StartTransitionOut() {
    std::shared_ptr<IKoGoalFlash> flash = _goalFlashDialog;
    std::shared_ptr<TransitionHandle> handle = _transitionHandle;
    // Raised before the loop starts, because a TransitionOut that finishes in its first step has
    // already lowered it by the time StartLoop returns.
    handle->Running = true;
    return VoMasterLoopRunner::Instance().StartLoop(
        VoCoroutine([flash, handle] { return TransitionOut(flash, handle); }), TransitionLoopName, true);
}

VoCoroutineSequence KoStateShowingGoalStart::TransitionOut(std::shared_ptr<IKoGoalFlash> flash,
                                                           std::shared_ptr<TransitionHandle> handle) {
    // Without a dialog there is nothing to wait for, and the flag drops straight away.
    if (flash) {
        flash->View().DisableButtons();
        co_yield flash->View().StartOutTransition();
        flash->View().SetVisible(false);
    }
    handle->Running = false;
}

VoCoroutineSequence KoStateShowingGoalStart::MainAnimation(VoStateRef life) {
    KoStateShowingGoalStart* self = Live(life);
    if (self == nullptr) co_return;
    self->ApplyGoalPresentButtons();
    co_yield self->_goalFlashDialog->View().StartInTransition();

    if ((self = Live(life)) == nullptr) co_return;
    self->_goalFlashDialog->PlayShownSound();
    co_yield self->_goalFlashDialog->PlayMainAnimation();

    if ((self = Live(life)) == nullptr) co_return;
    self->PresentPhase(KoPuzzlePhase::GoalDismiss);
    // Set before the wait, so that a spin press during the exit takes the short branch in
    // DoProcessButtonPointerDown.
    self->_autoClosing = true;
    co_yield VoYield::WaitForLoop(self->StartTransitionOut());

    if ((self = Live(life)) == nullptr) co_return;
    co_yield self->Leave();
}
