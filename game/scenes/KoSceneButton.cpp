/*
 * Forwards pointer clicks, downs and ups to the state registered as input manager, looked up anew
 * for each event.
 */
#include "game/scenes/KoSceneButton.h"

#include <memory>

#include "engine/core/states/VoState.h"

namespace {
// Shares the component's ownership while pointing at its button interface, so a state that keeps
// the pointer keeps the button alive.
std::shared_ptr<IVoButton> AsButton(KoSceneButton& button) {
    return std::shared_ptr<IVoButton>(button.shared_from_this(), &button);
}
}  // namespace

void KoSceneButton::OnPointerClick(const platform::PointerEventData&) {
    if (VoState* state = _inputManager.Get(); state != nullptr && _interactable) state->OnButtonClick(AsButton(*this));
}

void KoSceneButton::OnPointerDown(const platform::PointerEventData&) {
    if (VoState* state = _inputManager.Get(); state != nullptr && _interactable)
        state->OnButtonPointerDown(AsButton(*this));
}

void KoSceneButton::OnPointerUp(const platform::PointerEventData&) {
    if (VoState* state = _inputManager.Get(); state != nullptr && _interactable)
        state->OnButtonPointerUp(AsButton(*this));
}
