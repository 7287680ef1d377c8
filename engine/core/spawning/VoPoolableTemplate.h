#pragma once
// Marks the root of an object template whose instances are pooled by the
// template pool manager. Instances collect their spawn points and pooled
// objects when they wake, so a returned instance can be reset.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scenes/VoComponent.h"

class VoPooledObject;
class VoSpawnTemplate;

class VoPoolableTemplate : public VoComponent {
public:
    // Settings, set on the template.
    // Pool key: templates with the same tag share one pool.
    std::string Tag;
    // Pre-create a pool for this template when a template that spawns it is pooled.
    bool AutoPoolTemplate = false;
    // Pool maximum on low-memory devices; 0 or less means none given.
    int LowMaxPoolSize = 0;
    // Pool maximum on other devices; 0 or less means automatic.
    int MaxPoolSize = 0;

    // Every spawn point of the instance, inactive ones included, in hierarchy order.
    const std::vector<std::weak_ptr<VoSpawnTemplate>>& SpawnedTemplates() const noexcept { return _spawnedTemplates; }
    // The root's own pooled object first, then the descendants' in pre-order.
    const std::vector<std::weak_ptr<VoPooledObject>>& PooledObjects() const noexcept { return _pooledObjects; }

    // Restores the cached values, last pooled object first.
    void ResetPooledObjects();
    // Caches and collects the pooled objects below the transform, children in index order.
    void CachePooledObjects(platform::SceneObject& transform);

protected:
    void DoValidate() override;
    void DoAwake() override;
    void DoStart() override {}

private:
    std::vector<std::weak_ptr<VoSpawnTemplate>> _spawnedTemplates;
    std::vector<std::weak_ptr<VoPooledObject>> _pooledObjects;
};
