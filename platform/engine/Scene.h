#pragma once
// A scene: the root objects of one loaded level or screen. A scene without a
// name is a template asset: it holds stored objects that never run callbacks.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineObject.h"

namespace platform {

class SceneObject;

class Scene : public EngineObject {
public:
    // A named scene is loaded at once and listed by the world; the first one
    // becomes the active scene. Its roots are destroyed with it.
    explicit Scene(std::string name);
    ~Scene() override;

    bool IsTemplateAsset() const noexcept { return GetName().empty(); }
    // Listed by the world and its objects run callbacks.
    bool IsLoaded() const noexcept { return _loaded; }

    const std::vector<std::shared_ptr<SceneObject>>& GetRootObjects() const noexcept { return _roots; }
    // The project-relative file the scene was loaded from; empty for scenes made in code.
    const std::string& GetPath() const noexcept { return _path; }

private:
    friend class SceneObject;
    friend class World;
    friend class SceneLoading;

    std::string _path;

    std::vector<std::shared_ptr<SceneObject>> _roots;
    bool _loaded = false;
};

}  // namespace platform
