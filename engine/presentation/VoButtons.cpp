/*
 * Carries pointer events from the engine's UI controls to the state that acts as their input
 * manager. Every handler runs the engine's base handler before its own checks, then plays a sound
 * where it has one and passes the event kind to Forward, which picks the matching state callback.
 * Enter and exit skip the primary-button test. The toggle also mirrors its on state into an
 * animator parameter, once the base class has settled that state.
 */
#include "engine/core/states/VoState.h"
#include "engine/presentation/VoButton.h"
#include "engine/presentation/VoButtonEvents.h"
#include "engine/presentation/VoSoundManager.h"
#include "engine/presentation/VoToggle.h"
#include "platform/engine/Animator.h"

using platform::PointerEventData;
using platform::PointerEventKind;

namespace vobutton {

void PlaySound(const std::shared_ptr<VoAudioClip>& sound) {
    if (sound) VoSoundManager::Instance()->PlayClip(sound, 0.0f);
}

// The state's callbacks get a shared pointer to the button interface, so the component must be
// owned by a shared_ptr when this runs. A component that is not an IVoButton is dropped silently.
void Forward(const VoStateRef& inputManager, platform::Component& button, PointerEventKind kind) {
    VoState* state = inputManager.Get();
    if (state == nullptr) return;
    auto self = std::dynamic_pointer_cast<IVoButton>(button.shared_from_this());
    if (!self) return;
    switch (kind) {
        case PointerEventKind::Click: state->OnButtonClick(self); break;
        case PointerEventKind::Down: state->OnButtonPointerDown(self); break;
        case PointerEventKind::Up: state->OnButtonPointerUp(self); break;
        case PointerEventKind::Enter: state->OnButtonPointerEnter(self); break;
        case PointerEventKind::Exit: state->OnButtonPointerExit(self); break;
    }
}

}  // namespace vobutton

// ---- VoButton ----

void VoButton::OnPointerClick(const PointerEventData& data) {
    Button::OnPointerClick(data);
    // Interactability is read after the base handler, so a click listener that disables the button
    // also suppresses the sound and the forwarded click.
    if (!vobutton::IsPrimary(data) || !IsInteractable()) return;
    vobutton::PlaySound(_buttonClickedAudio);
    vobutton::Forward(_inputManager, *this, PointerEventKind::Click);
}

void VoButton::OnPointerDown(const PointerEventData& data) {
    Button::OnPointerDown(data);
    if (!vobutton::IsPrimary(data) || !IsInteractable()) return;
    vobutton::PlaySound(_buttonPressedAudio);
    vobutton::Forward(_inputManager, *this, PointerEventKind::Down);
}

void VoButton::OnPointerUp(const PointerEventData& data) {
    Button::OnPointerUp(data);
    if (vobutton::IsPrimary(data) && IsInteractable()) vobutton::Forward(_inputManager, *this, PointerEventKind::Up);
}

void VoButton::OnPointerEnter(const PointerEventData& data) {
    Button::OnPointerEnter(data);
    if (IsInteractable()) vobutton::Forward(_inputManager, *this, PointerEventKind::Enter);
}

void VoButton::OnPointerExit(const PointerEventData& data) {
    Button::OnPointerExit(data);
    if (IsInteractable()) vobutton::Forward(_inputManager, *this, PointerEventKind::Exit);
}

// ---- VoToggle ----

void VoToggle::OnPointerClick(const PointerEventData& data) {
    // Read before the base handler, which may flip the toggle; afterwards the old value is lost.
    const bool wasOn = Toggle::GetIsOn();
    Toggle::OnPointerClick(data);
    if (!vobutton::IsPrimary(data) || !IsInteractable()) return;
    // The group kept its last toggle on: nothing changed.
    const platform::ToggleGroup* group = GetGroup();
    // Clicking the lit toggle of a group that forbids switching off forwards no click. With no
    // group, or with switching off allowed, the same click goes through.
    if (wasOn && group != nullptr && !group->GetAllowSwitchOff()) return;
    ShowOnState();
    vobutton::Forward(_inputManager, *this, PointerEventKind::Click);
}

void VoToggle::SetIsOn(bool isOn) {
    Toggle::SetIsOn(isOn);
    // ShowOnState reads the state back instead of taking isOn, so the animator shows what the base
    // class settled on.
    ShowOnState();
}

// Does nothing unless the toggle uses the animation transition and has an animator, whose
// controller needs a bool parameter named "IsOn".
void VoToggle::ShowOnState() {
    if (GetTransition() != Transition::Animation) return;
    if (platform::Animator* animator = GetAnimator()) animator->SetBool("IsOn", Toggle::GetIsOn());
}

void VoToggle::OnPointerDown(const PointerEventData& data) {
    Toggle::OnPointerDown(data);
    if (!vobutton::IsPrimary(data) || !IsInteractable()) return;
    vobutton::PlaySound(_buttonPressedAudio);
    vobutton::Forward(_inputManager, *this, PointerEventKind::Down);
}

void VoToggle::OnPointerUp(const PointerEventData& data) {
    Toggle::OnPointerUp(data);
    if (vobutton::IsPrimary(data) && IsInteractable()) vobutton::Forward(_inputManager, *this, PointerEventKind::Up);
}

void VoToggle::OnPointerEnter(const PointerEventData& data) {
    Toggle::OnPointerEnter(data);
    if (IsInteractable()) vobutton::Forward(_inputManager, *this, PointerEventKind::Enter);
}

void VoToggle::OnPointerExit(const PointerEventData& data) {
    Toggle::OnPointerExit(data);
    if (IsInteractable()) vobutton::Forward(_inputManager, *this, PointerEventKind::Exit);
}
