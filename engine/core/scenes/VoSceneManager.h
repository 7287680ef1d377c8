#pragma once
// Exactly one VoScene per path for the whole run (exact, case-sensitive
// paths), and searches for scene views among the active scenes. Scenes are
// never removed. Main thread only.

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/scenes/VoScene.h"

class VoSceneManager {
public:
    using SceneList = std::vector<std::shared_ptr<VoScene>>;

    // The scene registered for the path, made and registered on first request.
    static std::shared_ptr<VoScene> Get(const std::string& path);

    // Appends every registered scene in that state, in creation order, to store
    // and returns it; the first form returns a new list.
    static SceneList GetScenesByState(VoSceneState state);
    static SceneList& GetScenesByState(VoSceneState state, SceneList& store);

    // The first view of exact type T in any Active scene, in creation order.
    // Throws std::runtime_error when there is none.
    template <class T>
    static std::shared_ptr<T> FindSceneView() {
        if (auto found = FindInActiveScenes(typeid(T))) return std::static_pointer_cast<T>(found);
        throw std::runtime_error("Scene view of type " + VoScene::ViewTypeName(typeid(T)) +
                                 " was not found in any active scenes.");
    }
    template <class T>
    static bool HasSceneView() {
        return FindInActiveScenes(typeid(T)) != nullptr;
    }

    // Registered scenes in creation order.
    static const SceneList& CacheAsList();

private:
    static std::shared_ptr<VoSceneView> FindInActiveScenes(const std::type_info& type);
};
