#pragma once
// Debug-only object: removes its scene object when it wakes.

#include "platform/engine/SceneObject.h"

class VoCheat : public platform::Component {
protected:
    void Awake() override { platform::Destroy(GetSceneObject()); }
};
