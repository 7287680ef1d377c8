#pragma once
// A button of the fixtures: takes the engine's pointer events on its object
// and queues them, as clicks and pointer downs and ups, to the state that
// registered it while it is interactable: a view that disables its buttons
// (a state below a dialog, a transition) gets no events from it. Events for
// a state that is gone are dropped. The views of the map take it as their
// view button.

#include "game/meta/KoMapServices.h"
#include "platform/engine/Component.h"
#include "platform/engine/EventSystem.h"

class KoSceneButton final : public platform::Component,
                            public IKoViewButton,
                            public platform::IPointerClickHandler,
                            public platform::IPointerDownHandler,
                            public platform::IPointerUpHandler {
public:
    void SetInputManager(const VoStateRef& state) override { _inputManager = state; }
    VoState* InputManager() const noexcept { return _inputManager.Get(); }
    VoStateRef GetInputManager() const override { return _inputManager; }
    platform::SceneObject* GetButtonSceneObject() const override { return GetSceneObject(); }
    platform::SceneObject* ButtonObject() const override { return GetSceneObject(); }
    bool GetInteractable() const override { return _interactable; }
    void SetInteractable(bool interactable) override { _interactable = interactable; }

    void OnPointerClick(const platform::PointerEventData& data) override;
    void OnPointerDown(const platform::PointerEventData& data) override;
    void OnPointerUp(const platform::PointerEventData& data) override;

private:
    VoStateRef _inputManager;
    bool _interactable = true;
};
