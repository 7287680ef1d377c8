#pragma once
// The one place through which bundles are found, loaded with their
// dependencies and unloaded. The manifest is loaded on first need and kept
// (bundles promoted later are found by their files, not by a new manifest);
// bundle objects are made on first request and kept for the run. Only the
// creation of the instance is locked; everything else is main thread only.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/VoAssetBundle.h"
#include "engine/assets/VoAssetBundleInfo.h"
#include "engine/assets/VoAssetBundlesClientConfig.h"
#include "engine/core/base/VoLockedSingleton.h"
#include "engine/core/loops/VoYield.h"

class VoAssetBundleManager {
public:
    static constexpr const char* InAppAssetBundlesRootFoldersRelativeToStreamingAssets = "BuildArtifacts/AssetBundles";
    static constexpr const char* InAppAssetBundlesRootFolderRelativeToProject =
        "Assets/StreamingAssets/BuildArtifacts/AssetBundles";
    static constexpr const char* DownloadedBundlesFolderName = "AssetBundles";

    static VoAssetBundleManager& Instance();

    static std::string ManifestBundleId();
    static std::string PlatformFolder();
    static const std::string& AssetBundleFolderRelativeToStreamingAssets();
    // Editor paths, unused on devices.
    static const std::string& AssetBundleFolderRelativeToProject();
    static const std::string& ManifestBundlePathRelativeToProject();
    static bool SimulateAssetBundles() { return false; }
    static bool SimulateAssetBundleDownloads() { return false; }

    // Loads the manifest on first use (ThrowErrors: its errors reach the
    // caller, and the next call tries again).
    VoAssetBundlesClientConfig& Config();
    VoAssetBundlesClientConfig::VoAssetBundleDict& Bundles() { return *Config().AllBundles; }

    bool HasBundleWithTag(const std::optional<std::string>& tag);
    std::shared_ptr<VoAssetBundleInfo> GetBundleWithTag(const std::optional<std::string>& tag);
    bool HasBundleWithScene(const std::optional<std::string>& sceneName);
    std::shared_ptr<VoAssetBundleInfo> GetBundleWithScene(const std::optional<std::string>& scenePath);

    // The object kept under the entry's file name; null (asserted) for none.
    VoAssetBundleBase* GetBundle(const std::shared_ptr<VoAssetBundleInfo>& entry);

    // Throws std::runtime_error "Asset Bundle does not exist: name=" + id
    // for an id the manifest lacks.
    std::shared_ptr<VoAssetBundleInfo> LoadFromCache(const std::optional<std::string>& bundleId,
                                                     bool includeDependencies);
    void LoadFromCache(const std::shared_ptr<VoAssetBundleInfo>& entry, bool includeDependencies);
    // Every engine load of the closure starts now; the chain waits for the
    // bundle, then its dependencies depth first.
    VoYieldRef<> LoadFromCacheAsync(const std::shared_ptr<VoAssetBundleInfo>& entry, bool includeDependencies);

    bool CanBundleBeLoaded(const std::shared_ptr<VoAssetBundleInfo>& entry, bool checkDependencies);
    bool CanBundleBeLoaded(const std::optional<std::string>& bundleKey, bool checkDependencies);
    // Appends the entries of the closure whose files are missing, in
    // depth-first pre-order; makes the list on the first one. Throws
    // std::runtime_error for an in-app entry missing from the package, and
    // VoKeyNotFoundException for a dependency id the manifest lacks.
    std::unique_ptr<VoAssetBundleInfoList> AddBundleToListIfMissing(std::unique_ptr<VoAssetBundleInfoList> list,
                                                                    const std::shared_ptr<VoAssetBundleInfo>& entry);

    // KeepMounted and RetainPreloadedAssets bundles stay loaded; only the
    // latter keeps its preloaded assets.
    void AutoUnloadAllBundles(bool unloadAllLoadedObjects) { UnloadAll(unloadAllLoadedObjects, false); }
    void UnloadAllBundles(bool unloadAllLoadedObjects) { UnloadAll(unloadAllLoadedObjects, true); }
    void UnloadBundle(const std::optional<std::string>& bundleKey, bool includeDependencies,
                      bool unloadAllLoadedObjects);
    void UnloadBundle(const std::shared_ptr<VoAssetBundleInfo>& entry, bool includeDependencies,
                      bool unloadAllLoadedObjects);

    // Unloads every bundle and forgets the objects and the manifest.
    void ResetForTests();

private:
    struct NamedBundle {
        std::string fileName;
        std::shared_ptr<VoAssetBundleBase> bundle;
    };

    VoAssetBundleManager() = default;
    friend class VoLockedSingleton<VoAssetBundleManager>;

    bool CanThisBundleBeLoaded(const std::shared_ptr<VoAssetBundleInfo>& entry);
    std::unique_ptr<VoAssetBundleInfoList> Walk(std::unique_ptr<VoAssetBundleInfoList> list,
                                                const std::shared_ptr<VoAssetBundleInfo>& entry,
                                                VoAssetBundleInfoList& checked);
    void AssertAvailable(const std::shared_ptr<VoAssetBundleInfo>& entry, bool includeDependencies);
    void LoadFromCacheSync(const std::shared_ptr<VoAssetBundleInfo>& entry, bool includeDependencies,
                           std::vector<const VoAssetBundleBase*>& visiting);
    // Appends the loads it starts to chain.
    void LoadFromCacheAsync(const std::shared_ptr<VoAssetBundleInfo>& entry, bool includeDependencies,
                            VoYieldRef<>& chain);
    std::shared_ptr<VoAssetBundleInfo> DependencyEntry(const std::string& id);
    void UnloadAll(bool unloadAllLoadedObjects, bool forced);

    // In order of first request; never shrinks.
    std::vector<NamedBundle> _bundlesByFileName;
    std::unordered_map<std::string, std::size_t> _bundleIndex;
    std::shared_ptr<VoAssetBundlesClientConfig> _config;
};
