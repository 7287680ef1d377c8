/*
 * Maps scene paths to builder functions and turns load and unload requests into calls on World.
 * LoadScene builds at once, while the async versions return an operation whose completion callback
 * does the work. Both kinds of load meet in SceneLoadingAccess::Build, which creates the scene,
 * sets its path and then runs the builder. Unloads find the scene by that path. The shared state
 * has no lock, so calls belong on one thread.
 */
#include "platform/engine/SceneLoading.h"

#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>
#include <vector>

#include "platform/engine/PlatformLog.h"
#include "platform/engine/World.h"

namespace platform {

namespace {

struct SceneEntry {
    SceneLoading::SceneBuilder builder;
    int loadFrames = 1;
};

struct LoadingState {
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, SceneEntry, std::less<>> registry;
    // Scenes whose asynchronous unload has been asked for and not yet done.
    std::vector<std::weak_ptr<EngineObject>> unloading;
    int unloadUnusedAssetsCount = 0;
};

LoadingState& State() {
    static LoadingState state;
    return state;
}

// The pointer leads into the map: Reset ends its life, and registering the path again overwrites
// what it points at.
const SceneEntry* FindEntry(std::string_view path) {
    auto& registry = State().registry;
    auto it = registry.find(path);
    return it == registry.end() ? nullptr : &it->second;
}

bool IsUnloading(const Scene& scene) {
    auto& unloading = State().unloading;
    // Scenes that went by another route leave expired entries, which are swept out here.
    std::erase_if(unloading, [](const auto& weak) { return weak.expired(); });
    return std::any_of(unloading.begin(), unloading.end(),
                       [&scene](const auto& weak) { return weak.lock().get() == &scene; });
}

void ForgetUnloading(const Scene& scene) {
    std::erase_if(State().unloading, [&scene](const auto& weak) {
        auto locked = weak.lock();
        return !locked || locked.get() == &scene;
    });
}

}  // namespace

// Builds the scene of a registered path; with Single the other scenes go first.
class SceneLoadingAccess {
public:
    static Scene* Build(const std::string& path, const SceneEntry& entry, LoadSceneMode mode) {
        if (mode == LoadSceneMode::Single)
            for (Scene* other : World::GetLoadedScenes()) World::UnloadScene(*other);
        auto scene = World::CreateScene(SceneLoading::NameFromPath(path));
        SceneLoading::SetPath(*scene, path);
        // Done before the builder runs, so code inside it finds this scene active.
        if (mode == LoadSceneMode::Single) World::SetActiveScene(scene.get());
        // Copied: the builder may register scenes and move the entry.
        SceneLoading::SceneBuilder builder = entry.builder;
        // A failing builder is logged and not passed on; the scene stays with whatever was built
        // up to then.
        try {
            builder(*scene);
        } catch (const std::exception& e) {
            PlatformLog::Log(LogLevel::Error, "Building scene " + path + " failed: " + e.what());
        } catch (...) {
            PlatformLog::Log(LogLevel::Error, "Building scene " + path + " failed.");
        }
        // The builder may have unloaded its own scene. The local pointer keeps the object alive
        // for this check, and the caller then gets null instead of a dangling pointer.
        return scene->IsLoaded() ? scene.get() : nullptr;
    }
};

// Scene befriends SceneLoading but not SceneLoadingAccess, so Build has to set the path through
// here.
void SceneLoading::SetPath(Scene& scene, std::string path) { scene._path = std::move(path); }

void SceneLoading::RegisterScene(std::string path, SceneBuilder builder, int loadFrames) {
    if (path.empty()) throw std::invalid_argument("RegisterScene needs a path");
    if (!builder) throw std::invalid_argument("RegisterScene needs a builder for " + path);
    // Registering a path again replaces its builder. A loadFrames of 0 or less counts as 1.
    State().registry[std::move(path)] = SceneEntry{std::move(builder), std::max(loadFrames, 1)};
}

bool SceneLoading::IsSceneRegistered(std::string_view path) { return FindEntry(path) != nullptr; }

Scene* SceneLoading::LoadScene(std::string_view path, LoadSceneMode mode) {
    const SceneEntry* entry = FindEntry(path);
    if (entry == nullptr) {
        PlatformLog::Log(LogLevel::Error, "Scene '" + std::string(path) + "' is not registered and cannot be loaded.");
        return nullptr;
    }
    return SceneLoadingAccess::Build(std::string(path), *entry, mode);
}

std::shared_ptr<AsyncOperation> SceneLoading::LoadSceneAsync(std::string_view path, LoadSceneMode mode) {
    const SceneEntry* entry = FindEntry(path);
    if (entry == nullptr) {
        PlatformLog::Log(LogLevel::Error, "Scene '" + std::string(path) + "' is not registered and cannot be loaded.");
        return nullptr;
    }
    auto operation = AsyncOperation::CreateForFrames(entry->loadFrames);
    // The entry as it is now: a later registration does not change a running load.
    operation->AddCompletedCallback([path = std::string(path), snapshot = *entry, mode](AsyncOperation&) {
        // The whole build happens on completion, so with Single the old scenes stay loaded until
        // then.
        SceneLoadingAccess::Build(path, snapshot, mode);
    });
    return operation;
}

Scene* SceneLoading::GetSceneByPath(std::string_view path) {
    // Scenes made in code have an empty path and would otherwise match. If a path is loaded twice,
    // the first one listed is returned.
    if (path.empty()) return nullptr;
    for (Scene* scene : World::GetLoadedScenes())
        if (scene->GetPath() == path) return scene;
    return nullptr;
}

// "Levels/Cave.scene" gives "Cave". A dot in first place is not taken as an extension, so ".cave"
// stays whole.
std::string SceneLoading::NameFromPath(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    // A nameless scene would count as a template asset, so a path with nothing after its last
    // slash, such as "Levels/", is used whole.
    return std::string(name.empty() ? path : name);
}

bool SceneLoading::UnloadScene(std::string_view path) {
    Scene* scene = GetSceneByPath(path);
    if (scene == nullptr) return false;
    // Comes before the unload, which may destroy the scene this refers to.
    ForgetUnloading(*scene);
    World::UnloadScene(*scene);
    return true;
}

std::shared_ptr<AsyncOperation> SceneLoading::UnloadSceneAsync(std::string_view path) {
    Scene* scene = GetSceneByPath(path);
    // Null means either that no such scene is loaded or that its unload is already under way.
    if (scene == nullptr || IsUnloading(*scene)) return nullptr;
    // Held weakly, so a waiting unload does not keep the scene alive. If it has gone by the time
    // the operation completes, the callback does nothing.
    std::weak_ptr<EngineObject> weak = scene->weak_from_this();
    State().unloading.push_back(weak);
    auto operation = AsyncOperation::CreateForFrames(1);
    operation->AddCompletedCallback([weak](AsyncOperation&) {
        auto locked = weak.lock();
        if (!locked) return;
        auto& scene = static_cast<Scene&>(*locked);
        ForgetUnloading(scene);
        World::UnloadScene(scene);
    });
    return operation;
}

// Frees nothing itself: it counts the request and returns a one-frame operation for the caller to
// wait on.
std::shared_ptr<AsyncOperation> SceneLoading::UnloadUnusedAssets() {
    ++State().unloadUnusedAssetsCount;
    return AsyncOperation::CreateForFrames(1);
}

int SceneLoading::GetUnloadUnusedAssetsCount() noexcept { return State().unloadUnusedAssetsCount; }

// Loads and unloads already started carry their own entry copy or weak pointer, so they do not
// depend on what is cleared here.
void SceneLoading::Reset() {
    LoadingState& state = State();
    state.registry.clear();
    state.unloading.clear();
    state.unloadUnusedAssetsCount = 0;
}

}  // namespace platform
