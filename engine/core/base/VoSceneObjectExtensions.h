#pragma once
// Names of scene objects for logs. Main thread only.

#include <string>

#include "platform/engine/SceneObject.h"

class VoSceneObjectExtensions {
public:
    // "[<scene>]->Root->...->Object", "Template" for the scene part of a stored
    // template, " (<instance id>)" appended when asked; "null" for a missing or
    // destroyed object.
    static std::string GetDeepName(const platform::SceneObject* sceneObject, bool includeInstanceId = false);
    static std::string GetHierarchyPath(const platform::SceneObject* sceneObject);
    // True when the object's scene has no name (it belongs to a stored template).
    static bool IsInsideTemplateAsset(const platform::SceneObject* sceneObject) noexcept;
};
