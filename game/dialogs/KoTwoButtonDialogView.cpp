/*
 * Holds the dialog's texts and buttons as refs and, on waking, locks each button in turn, looks up
 * its label and registers it.
 */
#include "game/dialogs/KoTwoButtonDialogView.h"

namespace {

// The button must not be null, as it is dereferenced unchecked; a button without a scene object
// gives an empty ref.
platform::Ref<platform::Text> FirstText(const std::shared_ptr<VoButton>& button) {
    platform::SceneObject* object = button->GetSceneObject();
    if (object == nullptr) return {};
    return platform::Ref<platform::Text>(object->GetComponentInChildren<platform::Text>(true));
}

}  // namespace

KoTwoButtonDialogView::KoTwoButtonDialogView(References references)
    : _titleText(references.TitleText),
      _bodyText(references.BodyText),
      _actionButton(references.ActionButton),
      _cancelButton(references.CancelButton),
      _invisibleCancelButton(references.InvisibleCancelButton) {}

// The base-class qualifier is needed: a plain Activate() would pick this overload through its
// default argument and recurse without end.
void KoTwoButtonDialogView::Activate(const std::any&) { VoSceneView::Activate(); }

void KoTwoButtonDialogView::DoAwake() {
    // Only the buttons that are still there: the view carries on without the others.
    if (auto action = _actionButton.Lock()) {
        ActionButtonText = FirstText(action);
        RegisterButton(action);
    }
    // With no cancel button, CancelButtonText keeps its initial value and the invisible one is
    // still tried.
    if (auto cancel = _cancelButton.Lock()) {
        CancelButtonText = FirstText(cancel);
        RegisterButton(cancel);
    }
    if (auto invisible = _invisibleCancelButton.Lock()) RegisterButton(invisible);
}
