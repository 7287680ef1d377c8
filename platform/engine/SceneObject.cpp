#include "platform/engine/SceneObject.h"

namespace platform {

namespace {
struct MakeableSceneObject : SceneObject {
    explicit MakeableSceneObject(std::string name) : SceneObject(std::move(name)) {}
};
}  // namespace

std::shared_ptr<SceneObject> SceneObject::Create(std::string name, Scene* scene) {
    std::shared_ptr<SceneObject> object = std::make_shared<MakeableSceneObject>(std::move(name));
    object->_scene = scene;
    return object;
}

std::shared_ptr<SceneObject> SceneObject::Create(std::string name, SceneObject& parent) {
    std::shared_ptr<SceneObject> object = std::make_shared<MakeableSceneObject>(std::move(name));
    object->_parent = &parent;
    parent._children.push_back(object);
    return object;
}

Scene* SceneObject::GetScene() const noexcept {
    const SceneObject* root = this;
    while (root->_parent != nullptr) root = root->_parent;
    return root->_scene;
}

void SceneObject::Attach(const std::shared_ptr<Component>& component) {
    component->_sceneObject = this;
    _components.push_back(component);
}

}  // namespace platform
