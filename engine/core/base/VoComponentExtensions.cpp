/*
 * Builds log names for components by asking VoSceneObjectExtensions about the scene object they
 * sit on and adding the component's own details.
 */
#include "engine/core/base/VoComponentExtensions.h"

#include "engine/core/base/VoSceneObjectExtensions.h"

std::string VoComponentExtensions::GetDeepName(const platform::Component* component, bool includeTypePath,
                                               bool includeInstanceId) {
    // Comes before any member call, so a destroyed component is never asked for its scene object
    // or type name.
    if (platform::IsNullOrDestroyed(component)) return "null";
    const platform::SceneObject* sceneObject = component->GetSceneObject();
    std::string typeName = component->GetTypeName();
    std::string name = VoSceneObjectExtensions::GetDeepName(sceneObject, false) + "->" +
                       (includeTypePath ? typeName : platform::ShortTypeName(typeName));
    // The id belongs to the scene object, not to the component, and is left out if there is none.
    // With id 42 the name ends in " (42)".
    if (includeInstanceId && sceneObject != nullptr) {
        name += " (" + std::to_string(sceneObject->GetInstanceID()) + ")";
    }
    return name;
}

std::string VoComponentExtensions::GetHierarchyPath(const platform::Component* component) {
    if (platform::IsNullOrDestroyed(component)) return "null";
    return VoSceneObjectExtensions::GetDeepName(component->GetSceneObject(), false);
}

bool VoComponentExtensions::IsInsideTemplateAsset(const platform::Component* component) noexcept {
    // A null component is reported as outside; for others the scene object decides.
    if (component == nullptr) return false;
    return VoSceneObjectExtensions::IsInsideTemplateAsset(component->GetSceneObject());
}
