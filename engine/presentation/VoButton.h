#pragma once
// A UI button that forwards its pointer events to its input manager. The
// engine button handles each event first (visual state, its click event);
// then click, down and up count for the primary button only, and only while
// the engine's interactable test passes (its own flag, active and enabled, no
// canvas group above forbidding interaction). Pressed sound on down, clicked
// sound on click.

#include <memory>

#include "engine/presentation/VoButtonEvents.h"
#include "platform/engine/UI.h"

class VoButton : public platform::Button, public IVoButton {
public:
    void SetInputManager(const VoStateRef& state) override { _inputManager = state; }
    VoStateRef GetInputManager() const override { return _inputManager; }
    bool GetInteractable() const noexcept override { return Selectable::GetInteractable(); }
    void SetInteractable(bool interactable) noexcept override { Selectable::SetInteractable(interactable); }
    platform::SceneObject* GetButtonSceneObject() const override { return GetSceneObject(); }

    const std::shared_ptr<VoAudioClip>& ButtonPressedAudio() const noexcept { return _buttonPressedAudio; }
    void SetButtonPressedAudio(std::shared_ptr<VoAudioClip> sound) { _buttonPressedAudio = std::move(sound); }
    const std::shared_ptr<VoAudioClip>& ButtonClickedAudio() const noexcept { return _buttonClickedAudio; }
    void SetButtonClickedAudio(std::shared_ptr<VoAudioClip> sound) { _buttonClickedAudio = std::move(sound); }

    void OnPointerClick(const platform::PointerEventData& data) override;
    void OnPointerDown(const platform::PointerEventData& data) override;
    void OnPointerUp(const platform::PointerEventData& data) override;
    void OnPointerEnter(const platform::PointerEventData& data) override;
    void OnPointerExit(const platform::PointerEventData& data) override;

private:
    VoStateRef _inputManager;
    std::shared_ptr<VoAudioClip> _buttonPressedAudio;
    std::shared_ptr<VoAudioClip> _buttonClickedAudio;
};
