/*
 * Keeps the scene registry in a function-local static, where a map finds a scene by its path and a
 * list holds creation order. Get adds to both together, so they hold the same scenes, and the
 * queries just walk the list.
 */
#include "engine/core/scenes/VoSceneManager.h"

#include <map>

namespace {

struct SceneCache {
    std::map<std::string, std::shared_ptr<VoScene>, std::less<>> byPath;
    VoSceneManager::SceneList inOrder;
};

SceneCache& Cache() {
    static SceneCache cache;
    return cache;
}

}  // namespace

std::shared_ptr<VoScene> VoSceneManager::Get(const std::string& path) {
    SceneCache& cache = Cache();
    if (auto it = cache.byPath.find(path); it != cache.byPath.end()) return it->second;
    auto scene = std::make_shared<VoScene>(path);
    // The key is the path asked for here. A later SetPath on the scene does not move the entry, so
    // Get with the old path still returns it.
    cache.byPath.emplace(path, scene);
    cache.inOrder.push_back(scene);
    return scene;
}

VoSceneManager::SceneList VoSceneManager::GetScenesByState(VoSceneState state) {
    SceneList store;
    return GetScenesByState(state, store);
}

VoSceneManager::SceneList& VoSceneManager::GetScenesByState(VoSceneState state, SceneList& store) {
    for (const auto& scene : Cache().inOrder)
        if (scene->State() == state) store.push_back(scene);
    return store;
}

const VoSceneManager::SceneList& VoSceneManager::CacheAsList() { return Cache().inOrder; }

std::shared_ptr<VoSceneView> VoSceneManager::FindInActiveScenes(const std::type_info& type) {
    for (const auto& scene : Cache().inOrder)
        if (scene->State() == VoSceneState::Active)
            if (auto view = scene->FindSceneViewExact(type)) return view;
    return nullptr;
}
