#pragma once
// Sits on the event dispatcher of a scene made for standalone editing. Loaded
// into the running game beside other scenes, it removes its scene object, and
// with it the extra dispatcher; alone, it turns the dispatcher on.

#include <memory>

#include "engine/core/scenes/VoUIEventSystem.h"
#include "platform/engine/SceneObject.h"

class VoEditorOnly : public platform::Component {
public:
    // Editor action: takes the object's dispatcher and turns it off until wake.
    void Reset();

    const std::weak_ptr<VoUIEventSystem>& EventSystem() const noexcept { return _eventSystem; }

protected:
    void Awake() override;

private:
    std::weak_ptr<VoUIEventSystem> _eventSystem;
};
