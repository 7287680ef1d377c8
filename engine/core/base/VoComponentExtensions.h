#pragma once
// Names of components for logs. Main thread only.

#include <string>

#include "platform/engine/SceneObject.h"

class VoComponentExtensions {
public:
    // Deep name of the scene object, "->" and the component's type name (the
    // complete one when includeTypePath is set), " (<scene object id>)" when
    // asked; "null" for a missing or destroyed component.
    static std::string GetDeepName(const platform::Component* component, bool includeTypePath = false,
                                   bool includeInstanceId = false);
    static std::string GetHierarchyPath(const platform::Component* component);
    static bool IsInsideTemplateAsset(const platform::Component* component) noexcept;
};
