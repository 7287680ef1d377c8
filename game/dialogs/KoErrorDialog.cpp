/*
 * Checks the view's parts on awake, writes the stored strings into it on activation and closes on
 * its close button. Activation asserts each text again before writing, so one missing text does
 * not keep the other from being set.
 */
#include "game/dialogs/KoErrorDialog.h"

void KoErrorDialogView::DoAwake() {
    VoAssert::IsNotNull(_dialogTitle.Get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_dialogBody.Get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_closeButton.Get(), "Expected object to not be null.", {}, {}, {}, this);
    // A missing button is not registered.
    if (auto close = _closeButton.Lock()) RegisterButton(close);
}

KoStateErrorDialog::KoStateErrorDialog(std::string title, std::string message)
    : KoDialogState(Name, KoDialogSceneOf(&KoDialogScenes::ErrorDialog, "ErrorDialog")),
      _title(std::move(title)),
      _message(std::move(message)) {}

void KoStateErrorDialog::ActivateDialogView(KoErrorDialogView& view) {
    view.Activate();
    VoUIText* title = view.DialogTitle();
    VoUIText* body = view.DialogBody();
    if (VoAssert::IsNotNull(title, "Expected object to not be null.", {}, {}, {}, this)) title->SetText(_title);
    if (VoAssert::IsNotNull(body, "Expected object to not be null.", {}, {}, {}, this)) body->SetText(_message);
}

VoYieldInstruction* KoStateErrorDialog::DoProcessButtonClick(IVoButton* button) {
    // The view is kept by the base from its activation on.
    KoErrorDialogView* view = DialogView();
    // The null checks matter: a missing close button would otherwise equal a null click.
    if (view != nullptr && button != nullptr && button == view->CloseButton()) return CloseDialog();
    return VoState::DoProcessButtonClick(button);
}
