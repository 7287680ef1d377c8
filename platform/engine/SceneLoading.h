#pragma once
// Scene files of the headless engine: a registry of builders by project-relative
// path, synchronous and asynchronous loads (single or additive), unloads, and
// the unload of unused assets. Asynchronous work completes in frames of the
// frame driver, so tests decide when it happens. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Scene.h"

namespace platform {

enum class LoadSceneMode { Single = 0, Additive = 1 };

class SceneLoading {
public:
    // Fills a freshly loaded scene with its root objects.
    using SceneBuilder = std::function<void(Scene& scene)>;

    // The extension of the engine's scene files.
    static constexpr std::string_view SceneFileExtension = ".scene";

    // Registers (or replaces) the builder of a scene path. Asynchronous loads of
    // the path reach their held progress after loadFrames frames (at least one).
    // Throws std::invalid_argument for an empty path or a missing builder.
    static void RegisterScene(std::string path, SceneBuilder builder, int loadFrames = 1);
    static bool IsSceneRegistered(std::string_view path);

    // Loads the scene now and returns it. An unregistered path logs an error and
    // gives null.
    static Scene* LoadScene(std::string_view path, LoadSceneMode mode);
    // Starts a load that creates and fills the scene when the operation completes
    // (after activation, when it is held back). Null, with an error logged, for an
    // unregistered path.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view path, LoadSceneMode mode);

    // The first loaded scene of that path in load order, or null.
    static Scene* GetSceneByPath(std::string_view path);
    // Scene name of a path: the file name without its extension.
    static std::string NameFromPath(std::string_view path);

    // Unloads the scene of that path now; false when none is loaded.
    static bool UnloadScene(std::string_view path);
    // Unloads the scene of that path when the operation completes (next frame).
    // Null when none is loaded or its unload is already pending.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view path);

    // Frees assets nothing refers to; completes in the next frame.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    // Calls of UnloadUnusedAssets since the last Reset.
    static int GetUnloadUnusedAssetsCount() noexcept;

    // Forgets the registry, pending unloads and counters (scenes stay loaded;
    // World::Reset unloads them).
    static void Reset();

private:
    friend class SceneLoadingAccess;
    static void SetPath(Scene& scene, std::string path);
};

}  // namespace platform
