/*
 * Builds log names by walking from an object up to its root and writing the chain back in reverse.
 * GetDeepName adds the instance id to the path from GetHierarchyPath, which asks
 * IsInsideTemplateAsset how to label the scene.
 */
#include "engine/core/base/VoSceneObjectExtensions.h"

#include <vector>

std::string VoSceneObjectExtensions::GetDeepName(const platform::SceneObject* sceneObject, bool includeInstanceId) {
    // Returning here keeps GetInstanceID from being called on a missing or destroyed object.
    if (platform::IsNullOrDestroyed(sceneObject)) return "null";
    std::string name = GetHierarchyPath(sceneObject);
    if (includeInstanceId) name += " (" + std::to_string(sceneObject->GetInstanceID()) + ")";
    return name;
}

std::string VoSceneObjectExtensions::GetHierarchyPath(const platform::SceneObject* sceneObject) {
    if (platform::IsNullOrDestroyed(sceneObject)) return "null";
    std::vector<const platform::SceneObject*> chain;
    for (const platform::SceneObject* node = sceneObject; node != nullptr; node = node->GetParent()) {
        chain.push_back(node);
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // A nameless root adds no arrow of its own.
        if (!path.empty()) path += "->";
        path += (*it)->GetName();
    }
    std::string scenePart;
    // This test must come first: it is also true for a null scene, which the other branch would
    // dereference.
    if (IsInsideTemplateAsset(sceneObject)) {
        scenePart = "Template";
    } else {
        scenePart = sceneObject->GetScene()->GetName();
    }
    return "[" + scenePart + "]->" + path;
}

bool VoSceneObjectExtensions::IsInsideTemplateAsset(const platform::SceneObject* sceneObject) noexcept {
    if (sceneObject == nullptr) return false;
    const platform::Scene* scene = sceneObject->GetScene();
    return scene == nullptr || scene->GetName().empty();
}
