/*
 * On wake, destroys its own scene object when more than one scene is loaded, and otherwise enables
 * the dispatcher it refers to.
 */
#include "engine/core/scenes/VoEditorOnly.h"

#include "platform/engine/World.h"

void VoEditorOnly::Awake() {
    if (platform::World::GetLoadedScenes().size() > 1) {
        platform::Destroy(GetSceneObject());
        return;
    }
    auto eventSystem = _eventSystem.lock();
    if (eventSystem && !eventSystem->IsDestroyed()) eventSystem->SetEnabled(true);
}

void VoEditorOnly::Reset() {
    platform::SceneObject* sceneObject = GetSceneObject();
    if (sceneObject == nullptr) return;
    // A dispatcher that is still alive is kept; only an expired reference is looked up again.
    if (_eventSystem.expired()) _eventSystem = sceneObject->GetComponent<VoUIEventSystem>();
    if (auto eventSystem = _eventSystem.lock()) eventSystem->SetEnabled(false);
    // The headless engine has no object tags; "EditorOnly" tagging has nothing to mark.
}
