#pragma once
// A control that reports clicks and pointer events to the state registered as
// its input manager. The presentation layer implements it (VoButton, VoToggle,
// VoInvisibleButton and the collider buttons).

#include "engine/core/base/VoWeakRef.h"

namespace platform {
class SceneObject;
}

class VoState;
// A state as buttons see it: null once the state is gone.
using VoStateRef = VoWeakRef<VoState>;

class IVoButton {
public:
    virtual ~IVoButton() = default;
    // The state that receives this button's events; a disposed state reads as none.
    virtual void SetInputManager(const VoStateRef& state) = 0;
    virtual VoStateRef GetInputManager() const { return {}; }
    // Whether the button takes pointer events.
    virtual bool GetInteractable() const { return true; }
    virtual void SetInteractable(bool interactable) {}
    // The on state: always on for everything but a toggle.
    virtual bool GetIsOn() const { return true; }
    virtual void SetIsOn(bool isOn) {}
    // The object that carries the button; callers show or hide it there.
    virtual platform::SceneObject* GetButtonSceneObject() const { return nullptr; }
};
