#include "platform/engine/UI.h"

#include "platform/engine/SceneObject.h"

namespace platform {

Canvas* FindCanvasInParents(const Component& component) {
    for (SceneObject* object = component.GetSceneObject(); object != nullptr; object = object->GetParent()) {
        if (auto canvas = object->GetComponent<Canvas>()) return canvas.get();
    }
    return nullptr;
}

bool Button::Click() {
    if (!_interactable || !IsActiveAndEnabled()) return false;
    // A listener may replace the listeners; run the ones of this press.
    std::vector<Listener> listeners = _listeners;
    for (const Listener& listener : listeners) listener();
    return true;
}

}  // namespace platform
