#pragma once
// A button without an engine control behind it: it takes pointer events on
// its own object while the component is active and enabled and its own
// interactable flag is set. Base is the engine class it stands on (a UI
// graphic, or a plain component next to a collider); WithPressedSound says
// whether it plays a sound on pointer down.

#include <memory>

#include "engine/presentation/VoButtonEvents.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/SceneObject.h"

template <class Base, bool WithPressedSound>
class VoPointerButton : public Base,
                        public IVoButton,
                        public platform::IPointerClickHandler,
                        public platform::IPointerDownHandler,
                        public platform::IPointerUpHandler,
                        public platform::IPointerEnterHandler,
                        public platform::IPointerExitHandler {
public:
    void SetInputManager(const VoStateRef& state) override { _inputManager = state; }
    VoStateRef GetInputManager() const override { return _inputManager; }
    bool GetInteractable() const override { return _interactable; }
    void SetInteractable(bool interactable) override { _interactable = interactable; }
    platform::SceneObject* GetButtonSceneObject() const override { return this->GetSceneObject(); }

    const std::shared_ptr<VoAudioClip>& ButtonPressedAudio() const noexcept { return _buttonPressedAudio; }
    void SetButtonPressedAudio(std::shared_ptr<VoAudioClip> sound) {
        static_assert(WithPressedSound, "this button plays no sound");
        _buttonPressedAudio = std::move(sound);
    }

    void OnPointerClick(const platform::PointerEventData& data) override {
        if (vobutton::IsPrimary(data) && Accepts()) Forward(platform::PointerEventKind::Click);
    }
    void OnPointerDown(const platform::PointerEventData& data) override {
        if (!vobutton::IsPrimary(data) || !Accepts()) return;
        if constexpr (WithPressedSound) vobutton::PlaySound(_buttonPressedAudio);
        Forward(platform::PointerEventKind::Down);
    }
    void OnPointerUp(const platform::PointerEventData& data) override {
        if (vobutton::IsPrimary(data) && Accepts()) Forward(platform::PointerEventKind::Up);
    }
    void OnPointerEnter(const platform::PointerEventData&) override {
        if (Accepts()) Forward(platform::PointerEventKind::Enter);
    }
    void OnPointerExit(const platform::PointerEventData&) override {
        if (Accepts()) Forward(platform::PointerEventKind::Exit);
    }

private:
    bool Accepts() const noexcept { return this->IsActiveAndEnabled() && _interactable; }
    void Forward(platform::PointerEventKind kind) { vobutton::Forward(_inputManager, *this, kind); }

    VoStateRef _inputManager;
    bool _interactable = true;
    std::shared_ptr<VoAudioClip> _buttonPressedAudio;
};
