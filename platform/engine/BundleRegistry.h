#pragma once
// The asset bundles the headless engine knows: an in-memory manifest of
// bundles with the scene paths they carry and their dependencies, and which of
// them are loaded. Asynchronous loads complete in frames of the frame driver.
// Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AsyncOperation.h"

namespace platform {

struct BundleInfo {
    std::string Id;
    std::string FileName;
    std::vector<std::string> ScenePaths;
    // Ids of the bundles this one needs.
    std::vector<std::string> Dependencies;
    // Frames an asynchronous load of this bundle takes (at least one).
    int LoadFrames = 1;
};

class BundleRegistry {
public:
    // Adds the entry, replacing one with the same id. Throws
    // std::invalid_argument for an empty id.
    static void Register(BundleInfo info);
    static std::shared_ptr<const BundleInfo> Find(std::string_view id);

    // Whether an entry carries the scene path (exact match).
    static bool HasBundleWithScene(std::string_view scenePath);
    // The first entry in registration order that carries the scene, or null.
    static std::shared_ptr<const BundleInfo> GetBundleWithScene(std::string_view scenePath);

    // Loads the bundle, and with includeDependencies its dependencies (those of
    // the dependencies too), over the frames the slowest of them takes. Bundles
    // already loaded add nothing; when all are, the operation is done at once.
    // Unknown dependency ids are logged as errors and skipped.
    static std::shared_ptr<AsyncOperation> LoadFromCacheAsync(const BundleInfo& info, bool includeDependencies);
    // The same, now.
    static void LoadFromCache(const BundleInfo& info, bool includeDependencies);

    static bool IsLoaded(std::string_view id);
    // Loads, synchronous or asynchronous, that actually loaded this bundle.
    static int GetLoadCount(std::string_view id);

    // Forgets every entry and every loaded bundle.
    static void Reset();
};

}  // namespace platform
