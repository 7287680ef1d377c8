#pragma once
// Keeps its scene object alive across scene loads and unloads.

#include "platform/engine/SceneObject.h"

class KeepAcrossSceneLoadsComponent : public platform::Component {
protected:
    void Start() override {
        if (platform::SceneObject* sceneObject = GetSceneObject()) platform::DontDestroyOnLoad(*sceneObject);
    }
    void Update() override {}
};
