/*
 * Shows the choice held by the current event of a task sequence, previews each pick, and pops with
 * either the sequence to continue or a cancel marker. Accept clears _allowCancel and
 * AttemptCancellation sets _cancelingVariantSelection; once either has happened, further picks,
 * accepts and cancels are ignored. Both ways out run as a loop that waits for the out transition
 * before popping. The loops hold a VoStateRef and look the state up again after each wait.
 */
#include "game/dialogs/KoStateVariantSelectionDialog.h"

#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoTask.h"
#include "game/meta/KoTaskManager.h"
#include "game/meta/KoTaskSequence.h"
#include "game/meta/KoVariantSelection.h"
#include "platform/engine/SceneObject.h"

namespace {

void DisposeWait(VoYieldInstruction* instruction) { VoYieldInstruction::DisposeChain(instruction); }

}  // namespace

KoStateVariantSelectionDialog::KoStateVariantSelectionDialog()
    : KoTwoButtonDialogState(StateName,
                             KoDialogSceneOf(&KoDialogScenes::VariantSelectionDialog, "VariantSelectionDialog")) {}

// The cast is unchecked, so the ref must come from this class. Null passes through and tells a
// loop that the state is gone.
KoStateVariantSelectionDialog* KoStateVariantSelectionDialog::Live(const VoStateRef& life) {
    return static_cast<KoStateVariantSelectionDialog*>(life.Get());
}

VoYieldInstruction* KoStateVariantSelectionDialog::DoStart(const std::string& previousStateName, const std::any& data) {
    const auto* sequence = std::any_cast<std::shared_ptr<KoTaskSequence>>(&data);
    // Covers data of another type as well as an empty pointer. VoAssert returns the tested
    // condition, so it both reports the problem and selects the exit.
    if (!VoAssert::IsTrue(sequence != nullptr && *sequence != nullptr, "Expected a task sequence.")) {
        return VoStateYield::PopState();
    }
    _sequence = *sequence;
    const KoTaskEvent* event = _sequence->CurrentEvent();
    // A missing event and an event object of another type both end as null, and the check below
    // handles them together.
    _variantSelection = event ? std::dynamic_pointer_cast<KoVariantSelection>(event->_eventObject) : nullptr;
    if (!VoAssert::IsNotNull(_variantSelection.get(),
                             "Expected the current task event to hold a KoVariantSelection.")) {
        // The story goes on past a choice it cannot show.
        return VoStateYield::PopState(_sequence);
    }
    if (auto controller = KoTaskControllerView::Find()) _taskManager = &controller->TaskManager();
    VoAssert::IsNotNull(_taskManager, "Could not find a KoTaskControllerView in any loaded Map scene.");
    _mapHud = KoMainHudView::Find();
    VoAssert::IsNotNull(_mapHud.get(), "Could not find a KoMainHudView in any loaded Map scene.");
    _mapBottomHud = KoMapBottomHudView::Find();
    VoAssert::IsNotNull(_mapBottomHud.get(), "Could not find a KoMapBottomHudView in any loaded Map scene.");
    _showingSelectionTutorial = _variantSelection->ShowSelectionTutorial();
    return KoTwoButtonDialogState::DoStart(previousStateName, data);
}

// Fills the view before activating it. Texts and pictures come from the selection object, and
// variant 0 is preselected.
void KoStateVariantSelectionDialog::ActivateDialogView(KoVariantSelectionDialogView& view) {
    // An empty text leaves the description as the scene has it.
    if (!_variantSelection->ChooseText().empty() && view.ChooseDescription()) {
        view.ChooseDescription()->SetText(_variantSelection->ChooseText());
    }
    if (_variantSelection->HideCancelButton()) {
        if (IVoButton* cancel = view.CancelButton()) {
            if (platform::SceneObject* object = cancel->GetButtonSceneObject()) object->SetActive(false);
        }
    }
    for (std::size_t i = 0; i < view.VariantImages().size(); ++i) {
        if (const auto& image = view.VariantImages()[i]) {
            // The position of an image is also its variant number, and DoProcessButtonClick
            // numbers the buttons the same way, so images, buttons and variants must share one
            // order.
            image->SetSprite(_variantSelection->GetVariantIconSprite(static_cast<int>(i)));
        }
    }
    if (!view.VariantButtons().empty() && view.VariantButtons().front()) view.VariantButtons().front()->SetIsOn(true);
    _currentSelection = 0;
    // Called directly so that the preview matches the preselected toggle without waiting for a
    // press.
    _variantSelection->SelectionChanged(0);
    view.Activate();
}

VoYieldInstruction* KoStateVariantSelectionDialog::StartCustomInTransitions() {
    if (!_showingSelectionTutorial) return VoYield::ContinueImmediately();
    KoAnalytics::Instance()->FtueStepStart("00_skin_selection_tutorial", 1, 0);
    IKoInOutAnimator* tutorial = DialogView() ? DialogView()->Tutorial1Animator() : nullptr;
    return tutorial ? tutorial->StartTransitionIn().Get() : VoYield::ContinueImmediately().Get();
}

VoYieldInstruction* KoStateVariantSelectionDialog::DoProcessButtonClick(IVoButton* button) {
    KoVariantSelectionDialogView* view = DialogView();
    if (view == nullptr || button == nullptr) return KoTwoButtonDialogState::DoProcessButtonClick(button);
    const auto& toggles = view->VariantButtons();
    // The index of the pressed toggle is the variant: the third button gives i = 2, which is
    // previewed at once and later saved by Accept.
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        if (toggles[i].get() != button) continue;
        // Once accepted (or cancelled) the choice is made: a pick queued
        // behind it in the same frame would present and splice another
        // variant than the one saved.
        if (!_allowCancel || _cancelingVariantSelection) return VoYield::ContinueImmediately();
        // The first pick swaps the first hint for the second. The flag makes this happen once,
        // however often the player changes the pick.
        if (_showingSelectionTutorial && !_selectedFirstVariant) {
            if (IKoInOutAnimator* first = view->Tutorial1Animator()) DisposeWait(first->StartTransitionOut());
            if (IKoInOutAnimator* second = view->Tutorial2Animator()) DisposeWait(second->StartTransitionIn());
            _selectedFirstVariant = true;
        }
        _currentSelection = static_cast<int>(i);
        _variantSelection->SelectionChanged(_currentSelection);
        return VoYield::ContinueImmediately();
    }
    if (button == view->ActionButton()) return Accept();
    // Any way of dismissing the choice goes through the refund; a choice
    // without its cancel button can only be accepted.
    if (button == view->CancelButton() || button == view->InvisibleCancelButton()) {
        // Swallowed here, because the base class might otherwise treat the press as a normal
        // dismissal.
        if (_variantSelection->HideCancelButton()) return VoYield::ContinueImmediately();
        return AttemptCancellation();
    }
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}

VoYieldInstruction* KoStateVariantSelectionDialog::Accept() {
    // A second tap while the choice is presented changes nothing.
    if (!_allowCancel || _cancelingVariantSelection) return VoYield::ContinueImmediately();
    if (const auto& audio = _variantSelection->CustomAcceptAudio()) {
        if (auto sound = VoSoundManager::Instance()) sound->PlayClip(audio, 0.0f);
    }
    // Only skin choices are written to the player data; other kinds of selection skip this step.
    if (auto* skin = dynamic_cast<KoSkinSelection*>(_variantSelection.get())) {
        if (KoPlayerData* player = KoPlayerManager::Data()) {
            player->UpdateSkinSelection(skin->SkinSelectionId(), skin->GetVariantId(_currentSelection));
        }
    }
    if (_showingSelectionTutorial) {
        if (IKoInOutAnimator* second = DialogView()->Tutorial2Animator()) DisposeWait(second->StartTransitionOut());
        KoAnalytics::Instance()->LogFtueStepComplete();
    }
    // Cleared before the loop starts, so a press handled in the same frame already finds the
    // choice closed.
    _allowCancel = false;
    StartLoop(VoCoroutine([life = Ref()] { return PresentSelectionAndPopState(life); }), PresentLoopName);
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateVariantSelectionDialog::DoProcessKeys() {
    if (KoDialogKeys::GetKeyDown(KoDialogKeys::Escape, true)) {
        // The key follows the same rule as the buttons: with no cancel button, or after accepting,
        // it is consumed without effect.
        if (_variantSelection->HideCancelButton() || !_allowCancel) return VoYield::ContinueImmediately();
        return AttemptCancellation();
    }
    return KoTwoButtonDialogState::DoProcessKeys();
}

VoYieldInstruction* KoStateVariantSelectionDialog::AttemptCancellation() {
    if (!_allowCancel || _cancelingVariantSelection || _taskManager == nullptr) return VoYield::ContinueImmediately();
    // The task is found again from the sequence, since that is what the dialog was given.
    KoTaskBase* task = _taskManager->GetTaskFromSequence(*_sequence);
    // A choice of the intro or of a convergent sequence belongs to no task: it must be accepted.
    if (task == nullptr) return VoYield::ContinueImmediately();
    // Besides blocking further input, this flag makes StartCustomOutTransitions bring the HUD
    // back.
    _cancelingVariantSelection = true;
    // Done before the loop starts, so the star label written at its end shows the balance after
    // the cancellation.
    _taskManager->CancelTask(task);
    StartLoop(VoCoroutine([life = Ref()] { return CancelSelectionAndPopState(life); }), CancelLoopName);
    return VoYield::ContinueImmediately();
}

// The HUD returns only after a cancel; an accepted choice goes on with the sequence. Both HUD
// parts start together, but only the bottom one is waited for.
VoYieldInstruction* KoStateVariantSelectionDialog::StartCustomOutTransitions() {
    if (!_cancelingVariantSelection) return VoYield::ContinueImmediately();
    if (_mapHud) DisposeWait(_mapHud->StartInTransition());
    return _mapBottomHud ? _mapBottomHud->StartInTransition() : VoYield::ContinueImmediately().Get();
}

VoCoroutineSequence KoStateVariantSelectionDialog::PresentSelectionAndPopState(VoStateRef life) {
    KoStateVariantSelectionDialog* self = Live(life);
    if (self == nullptr) co_return;
    // A shared copy keeps the selection alive through the wait, even if the state is destroyed
    // meanwhile.
    std::shared_ptr<KoVariantSelection> selection = self->_variantSelection;
    // Started before the wait, so the presentation runs alongside the dialog's out transition; the
    // next line waits for both.
    VoYieldInstruction* present = selection->PresentSelectedVariant(self->_currentSelection);
    co_yield self->WaitForTransitionOut() + VoYieldRef<>(present);
    if ((self = Live(life)) == nullptr) co_return;
    std::shared_ptr<KoTaskSequence> custom = selection->GetCustomSequence(self->_currentSelection);
    // A variant can bring events of its own, which are spliced into the running sequence. With a
    // missing or empty one the sequence is popped as it came.
    if (custom && custom->NumEvents() > 0) self->_sequence = self->_sequence->InsertTaskSequence(*custom);
    co_yield VoStateYield::PopState(self->_sequence);
}

VoCoroutineSequence KoStateVariantSelectionDialog::CancelSelectionAndPopState(VoStateRef life) {
    KoStateVariantSelectionDialog* self = Live(life);
    if (self == nullptr) co_return;
    co_yield self->WaitForTransitionOut();
    if ((self = Live(life)) == nullptr) co_return;
    KoPlayerData* player = KoPlayerManager::Data();
    if (self->_mapHud) {
        if (self->_mapHud->StarAmount() && player) {
            // Written after the dialog has left, from the balance as it stands then.
            self->_mapHud->StarAmount()->SetText(std::to_string(player->Stars->Value()));
        }
        DisposeWait(self->_mapHud->ShowInteractiveIcons(true));
    }
    // The marker instead of a sequence tells the state below that there is nothing to continue.
    co_yield VoStateYield::PopState(CanceledVariantSelection);
}
