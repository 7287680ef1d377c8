#pragma once
// Scenes, scene objects and components of the headless engine.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineObject.h"

namespace platform {

class SceneObject;

// A loaded scene. A scene without a name holds the objects of a stored template.
class Scene : public EngineObject {
public:
    explicit Scene(std::string name) : EngineObject(std::move(name)) {}
};

class Component : public EngineObject {
public:
    // The scene object this component is attached to; null once detached.
    SceneObject* GetSceneObject() const noexcept { return _sceneObject; }

protected:
    Component() = default;

private:
    friend class SceneObject;
    SceneObject* _sceneObject = nullptr;
};

class SceneObject : public EngineObject {
public:
    // A new root object in the given scene (a template object when scene is null).
    static std::shared_ptr<SceneObject> Create(std::string name, Scene* scene = nullptr);
    // A new object under the given parent, in the parent's scene.
    static std::shared_ptr<SceneObject> Create(std::string name, SceneObject& parent);

    SceneObject* GetParent() const noexcept { return _parent; }
    // The scene of the hierarchy root; null for template objects.
    Scene* GetScene() const noexcept;
    const std::vector<std::shared_ptr<SceneObject>>& GetChildren() const noexcept { return _children; }

    template <class T, class... Args>
    std::shared_ptr<T> AddComponent(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        Attach(component);
        return component;
    }
    const std::vector<std::shared_ptr<Component>>& GetComponents() const noexcept { return _components; }

protected:
    explicit SceneObject(std::string name) : EngineObject(std::move(name)) {}

private:
    void Attach(const std::shared_ptr<Component>& component);

    SceneObject* _parent = nullptr;
    Scene* _scene = nullptr;
    std::vector<std::shared_ptr<SceneObject>> _children;
    std::vector<std::shared_ptr<Component>> _components;
};

}  // namespace platform
