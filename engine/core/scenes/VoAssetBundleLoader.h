#pragma once
// What the scene loader and the config system's asset references ask of the
// asset bundles. The bundle manager lives in a layer above both, so it
// installs its loader here once at start-up:
//
//     VoAssetBundleLoader::Install(std::make_unique<MyLoader>());
//     IVoAssetBundleLoader& bundles = VoAssetBundleLoader::Get();
//     if (bundles.HasBundleWithScene(path)) co_yield bundles.LoadSceneBundleAsync(path);
//
// Until one is installed no bundle is known: no scene has a bundle, and a
// bundle id fails as one the manifest lacks. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "engine/core/loops/VoYieldInstruction.h"
#include "platform/engine/EngineObject.h"

class IVoAssetBundleLoader {
public:
    using TypeTest = bool (*)(const platform::EngineObject&);

    virtual ~IVoAssetBundleLoader() = default;

    // Scenes are named by their project path; the bundle is the one whose
    // manifest entry carries that path.
    virtual bool HasBundleWithScene(const std::string& scenePath) = 0;
    // The file name of the scene's bundle; empty (asserted) when none carries it.
    virtual std::string SceneBundleFileName(const std::string& scenePath) = 0;
    // Load the scene's bundle with its dependencies.
    virtual void LoadSceneBundle(const std::string& scenePath) = 0;
    virtual VoYieldRef<> LoadSceneBundleAsync(const std::string& scenePath) = 0;

    // Loads the bundle with that id now. Throws std::runtime_error "Asset
    // Bundle does not exist: name=" + the id for one the manifest lacks.
    virtual void LoadFromCache(const std::optional<std::string>& bundleId, bool includeDependencies) = 0;
    // Whether the bundle (and with checkDependencies its dependencies) can be
    // loaded from local files now.
    virtual bool CanBundleBeLoaded(const std::string& bundleId, bool checkDependencies) = 0;
    // The asset at the project path in the loaded bundle that passes the
    // test, or null (asserted).
    virtual std::shared_ptr<platform::EngineObject> LoadAsset(const std::string& bundleId, const std::string& assetPath,
                                                              TypeTest isWanted, const std::type_info& type) = 0;
};

class VoAssetBundleLoader {
public:
    VoAssetBundleLoader() = delete;

    // Replaces the loader; null puts back the one that knows no bundle.
    static void Install(std::unique_ptr<IVoAssetBundleLoader> loader);
    static IVoAssetBundleLoader& Get();
};
