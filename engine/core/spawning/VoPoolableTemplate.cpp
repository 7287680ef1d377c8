/*
 * Collects an instance's spawn points and pooled objects at wake-up and later resets the pooled
 * ones. DoAwake handles the root, then CachePooledObjects recurses through the descendants, both
 * appending to the list that ResetPooledObjects walks backwards.
 */
#include "engine/core/spawning/VoPoolableTemplate.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/spawning/VoPooledObject.h"
#include "engine/core/spawning/VoSpawnTemplate.h"

void VoPoolableTemplate::DoValidate() {
    VoAssert::IsTrue(!Tag.empty(), "VoPoolableTemplate needs a non-empty Tag: {0}", GetSceneObject());
}

void VoPoolableTemplate::DoAwake() {
    platform::SceneObject* root = GetSceneObject();
    if (root == nullptr) return;
    _spawnedTemplates.clear();
    for (auto& spawn : root->GetComponentsInChildren<VoSpawnTemplate>(true)) _spawnedTemplates.push_back(spawn);
    _pooledObjects.clear();
    if (auto pooled = root->GetComponent<VoPooledObject>()) {
        // Must come before the walk below, since caching may give the direct children the pooled
        // objects that the walk looks for.
        pooled->CacheInitialValues();
        _pooledObjects.push_back(pooled);
    }
    CachePooledObjects(*root);
}

void VoPoolableTemplate::CachePooledObjects(platform::SceneObject& transform) {
    // By index: caching may add pooled objects to the children about to be visited.
    for (int index = 0; index < transform.GetChildCount(); ++index) {
        auto child = transform.GetChild(index);
        if (!child || child->IsDestroyed()) continue;
        if (auto pooled = child->GetComponent<VoPooledObject>()) {
            pooled->CacheInitialValues();
            _pooledObjects.push_back(pooled);
        }
        CachePooledObjects(*child);
    }
}

void VoPoolableTemplate::ResetPooledObjects() {
    // A root with children A and B, where A holds A1, is listed as root, A, A1, B and restored as
    // B, A1, A, root.
    for (auto it = _pooledObjects.rbegin(); it != _pooledObjects.rend(); ++it)
        if (auto pooled = it->lock(); pooled && !pooled->IsDestroyed()) pooled->RestoreCachedValues();
}
