#pragma once
// A spawn point inside a template: when enabled it places one instance of
// another template under itself, taken from the pools when that template is
// poolable.

#include <memory>

#include "engine/core/scenes/VoComponent.h"

class VoSpawnTemplate : public VoComponent {
public:
    // The template to place (must be set).
    std::shared_ptr<platform::SceneObject> Template;
    // Instances of Template to pre-create per pre-created instance of the template holding this spawn point.
    float InstancesPooledPerParent = 1.0f;
    bool returnToPoolOnDisable = false;
    // The instance last taken from the pool; not cleared when it is returned.
    std::weak_ptr<platform::SceneObject> spawnedInstance;

    // Hands spawnedInstance back to the pool manager.
    void ReturnToPool();

    // Delay of the return that a disable schedules.
    static constexpr float ReturnToPoolDelay = 0.01f;

protected:
    void DoValidate() override;
    void DoAwake() override {}
    void DoStart() override {}
    void OnEnable() override;
    void OnDisable() override;
};
