#pragma once
// A UI toggle that forwards its pointer events to its input manager, with
// the acceptance rules of VoButton. A click on a toggle that was on, in a
// group that does not allow switching all off, changed nothing and is not
// forwarded. Pressed sound on down. With the animation transition, the
// animator's "IsOn" follows the on state.

#include <memory>

#include "engine/presentation/VoButtonEvents.h"
#include "platform/engine/UI.h"

class VoToggle : public platform::Toggle, public IVoButton {
public:
    void SetInputManager(const VoStateRef& state) override { _inputManager = state; }
    VoStateRef GetInputManager() const override { return _inputManager; }
    bool GetInteractable() const noexcept override { return Selectable::GetInteractable(); }
    void SetInteractable(bool interactable) noexcept override { Selectable::SetInteractable(interactable); }
    bool GetIsOn() const noexcept override { return Toggle::GetIsOn(); }
    void SetIsOn(bool isOn) override;
    platform::SceneObject* GetButtonSceneObject() const override { return GetSceneObject(); }

    const std::shared_ptr<VoAudioClip>& ButtonPressedAudio() const noexcept { return _buttonPressedAudio; }
    void SetButtonPressedAudio(std::shared_ptr<VoAudioClip> sound) { _buttonPressedAudio = std::move(sound); }

    void OnPointerClick(const platform::PointerEventData& data) override;
    void OnPointerDown(const platform::PointerEventData& data) override;
    void OnPointerUp(const platform::PointerEventData& data) override;
    void OnPointerEnter(const platform::PointerEventData& data) override;
    void OnPointerExit(const platform::PointerEventData& data) override;

private:
    void ShowOnState();
    VoStateRef _inputManager;
    std::shared_ptr<VoAudioClip> _buttonPressedAudio;
};
