#pragma once
// The view on a root object of a screen or dialog scene. Scenes capture their
// views at activation and hide them; the state that owns a view shows it.
// Only what scenes rely on lives here so far.

#include "engine/core/scenes/VoComponent.h"

class VoSceneView : public VoComponent {
public:
    // Shows or hides the view's own scene object.
    void SetVisible(bool visible) {
        if (platform::SceneObject* sceneObject = GetSceneObject()) sceneObject->SetActive(visible);
    }

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}
};
