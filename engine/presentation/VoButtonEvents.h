#pragma once
// What every button class does with a pointer event it accepted: the sound,
// then the input manager's queue. Buttons never run game logic themselves;
// the state handles the queued event in its own input step.

#include <memory>

#include "engine/core/loops/IVoButton.h"
#include "engine/presentation/VoAudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/EventSystem.h"

namespace vobutton {

// Click, down and up count for the primary button only (every touch is primary).
inline bool IsPrimary(const platform::PointerEventData& data) noexcept {
    return data.button == platform::PointerButton::Left;
}

// Plays the sound through the sound manager with no delay, when there is one.
void PlaySound(const std::shared_ptr<VoAudioClip>& sound);

// Queues the event with the state that is the button's input manager; nothing without one.
void Forward(const VoStateRef& inputManager, platform::Component& button, platform::PointerEventKind kind);

}  // namespace vobutton
