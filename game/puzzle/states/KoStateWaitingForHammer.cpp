/*
 * Lets the player aim the hammer and turns a press on a board cell into either a blow or a
 * refusal. DoStart prepares the HUD and the button states, and the pointer-down handler then
 * decides. It stores the pressed cell in _targetPoint and either hands that point to
 * KoStateUsingHammer or runs the red X loop, which reads the same field. A click on the hammer
 * button goes back to KoStateWaitingForAction. Both ways out start the hammer effects' transition
 * out, the counterpart of the one begun in DoStart.
 */
#include "game/puzzle/states/KoStateWaitingForHammer.h"

#include <memory>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoAlphaFader.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateUsingHammer.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/states/KoStateWaitingForShifter.h"
#include "game/puzzle/views/KoBoardButtonTraits.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoInOutAnimator.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/SceneObject.h"

namespace {

using namespace KoPuzzleStateHelpers;
using UIState = KoGameLogic::UIElementState;
using Reason = KoMoveResultsUIAction::Reason;

}  // namespace

KoStateWaitingForHammer::KoStateWaitingForHammer() : KoStatePuzzleBase(StateName) {}

// ApplyUIChanges has to come before SetButtons, which reads the cell states back from the same
// game logic.
VoYieldInstruction* KoStateWaitingForHammer::DoStart(const std::string& previousStateName,
                                                     const std::any& dataFromPrevState) {
    Release(KoStatePuzzleBase::DoStart(previousStateName, dataFromPrevState));
    KoPuzzleHudView& hud = *_puzzleHudView;
    hud.SetHammerBig(false);
    _puzzleReelView->DisableButtons();
    Release(hud.DisableSpinButton());
    if (KoInOutAnimator* effects = hud.HammerEffectsAnimator()) Release(effects->StartTransitionIn());
    // A level may have no continue button. The member is then null, which is why the click handler
    // tests button for null before comparing the two.
    _continueButton = KoPuzzleNeighbours::Get().TutorialContinueButton();
    if (_continueButton != nullptr) RegisterButton(_continueButton);
    KoGameLogic& logic = Logic();
    logic.ApplyUIChanges(logic.UIChanges_WaitForAction);
    SetButtons();
    return VoYield::ContinueImmediately();
}

void KoStateWaitingForHammer::SetButtons() {
    KoGameLogic& logic = Logic();
    ApplyToolWaitButtonStates(KoStateWaitingForShifter::CountRealReelGems(logic.Reels()) > 0);

    const VoPointInt2d size = logic.Board().Dimensions();
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            const UIState state = BoardButtonState(logic, x, y);
            // Programmatic counts as pressable here. Any state outside these three leaves the
            // cell's button as it was.
            if (state == UIState::Enabled || state == UIState::Programmatic)
                _puzzleBoardView->SetButtonInteractable({x, y}, true);
            else if (state == UIState::Disabled)
                _puzzleBoardView->SetButtonInteractable({x, y}, false);
        }
    }
}

void KoStateWaitingForHammer::HideHammerEffects() {
    if (KoInOutAnimator* effects = _puzzleHudView->HammerEffectsAnimator()) Release(effects->StartTransitionOut());
}

// The hammer button cancels the wait. The continue button is reported and presents the wait phase,
// then goes on to the base handler like any other button.
VoYieldInstruction* KoStateWaitingForHammer::DoProcessButtonClick(IVoButton* button) {
    if (button != nullptr && button == _puzzleHudView->HammerButton()) {
        ReportUIAction(Reason::HammerTrick, {0, 0});
        HideHammerEffects();
        return VoStateYield::StartState(std::make_shared<KoStateWaitingForAction>());
    }
    if (button != nullptr && button == _continueButton) {
        ReportUIAction(Reason::ContinueButton, {0, 0});
        PresentPhase(KoPuzzlePhase::WaitForAction);
    }
    return KoStatePuzzleBase::DoProcessButtonClick(button);
}

// The press itself picks the target, without waiting for a click. A button with no board traits,
// or with traits of another board such as the reel slots, is left to the base handler alone.
VoYieldInstruction* KoStateWaitingForHammer::DoProcessButtonPointerDown(IVoButton* button) {
    Release(KoStatePuzzleBase::DoProcessButtonPointerDown(button));
    platform::SceneObject* object = ButtonObject(button);
    std::shared_ptr<KoBoardButtonTraits> traits = object ? object->GetComponent<KoBoardButtonTraits>() : nullptr;
    if (!traits || traits->WhichBoard != KoBoardButtonTraits::BoardType::Board) return VoYield::ContinueImmediately();

    // Stored before the test because both outcomes need it: the blow receives it as state data,
    // and the red X loop reads it from the state. A press on column 2, row 3 makes {2, 3} the
    // point for the report, the test and the X.
    _targetPoint = VoPointInt2d(traits->X, traits->Y);
    ReportUIAction(Reason::BoardCell, _targetPoint);
    if (Logic().IsHammerable(_targetPoint)) {
        HideHammerEffects();
        SetIsOn(_puzzleHudView->HammerButton(), false);
        return VoStateYield::StartState(std::make_shared<KoStateUsingHammer>(), _targetPoint);
    }
    // The machine holds this state's input until the red X has gone.
    VoCoroutine body = [life = Ref()] { return ShowXOnCantHammer(life); };
    return VoYield::WaitForLoop(std::move(body), RedXLoopName, false);
}

// Takes a VoStateRef because the loop can outlive a plain pointer to the state. self and board are
// used only before the first yield; after it the coroutine relies on its own shared fader.
VoCoroutineSequence KoStateWaitingForHammer::ShowXOnCantHammer(VoStateRef life) {
    auto* self = static_cast<KoStateWaitingForHammer*>(life.Get());
    if (self == nullptr) co_return;
    KoBoardView& board = *self->_puzzleBoardView;
    std::shared_ptr<platform::SceneObject> redX = board.AddRedX(self->_targetPoint);
    std::shared_ptr<VoAlphaFader> fader = redX ? redX->GetComponent<VoAlphaFader>() : nullptr;
    VoAssert::IsNotNull(fader.get(), "The red X has no VoAlphaFader");
    if (fader) Release(fader->Fade(0.0f, 1.0f, RedXFadeSeconds, false));
    VoSoundManager::Instance()->PlayClip(board.CantHammerAudio(), 0.0f);
    // The fade-in is not awaited, so this 0.5 s wait includes its 0.25 s and the X is fully
    // visible for about 0.25 s. With the fade-out the loop takes about 0.75 s.
    co_yield VoYield::WaitForSeconds(RedXHoldSeconds);
    if (fader && fader->GetSceneObject() != nullptr) Release(fader->Fade(1.0f, 0.0f, RedXFadeSeconds, true));
    co_yield VoYield::WaitForSeconds(RedXFadeSeconds);
}

// The effects are sent out only when the quit was confirmed and another play is possible;
// otherwise they are left as they are.
VoYieldInstruction* KoStateWaitingForHammer::DoResume(const std::string& previousStateName, const std::any& data) {
    if (KoPuzzleNeighbours::Get().IsQuitConfirmed(data) && CanPlayAgain()) HideHammerEffects();
    return KoStatePuzzleBase::DoResume(previousStateName, data);
}
