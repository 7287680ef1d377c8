/*
 * Forwards the bundle requests of the lower layers to the bundle manager. A scene path is first
 * turned into its manifest entry, which is then loaded with its dependencies; loads by bundle id
 * are passed on as they are. ConnectToStartup hands such a loader to VoAssetBundleLoader.
 */
#include "engine/assets/VoAssetBundleHooks.h"

#include <memory>

#include "engine/assets/VoAssetBundleManager.h"
#include "engine/core/scenes/VoAssetBundleLoader.h"

namespace {

class ManagerLoader final : public IVoAssetBundleLoader {
public:
    bool HasBundleWithScene(const std::string& scenePath) override { return Manager().HasBundleWithScene(scenePath); }
    std::string SceneBundleFileName(const std::string& scenePath) override {
        std::shared_ptr<VoAssetBundleInfo> entry = Manager().GetBundleWithScene(scenePath);
        // No bundle for the scene gives an empty name, not an error.
        return entry ? entry->FileName() : std::string();
    }
    void LoadSceneBundle(const std::string& scenePath) override {
        if (std::shared_ptr<VoAssetBundleInfo> entry = Manager().GetBundleWithScene(scenePath))
            Manager().LoadFromCache(entry, true);
    }
    VoYieldRef<> LoadSceneBundleAsync(const std::string& scenePath) override {
        std::shared_ptr<VoAssetBundleInfo> entry = Manager().GetBundleWithScene(scenePath);
        // A scene without a bundle counts as done at once, just as the sync version does nothing
        // for it.
        if (!entry) return VoYield::ContinueImmediately();
        return Manager().LoadFromCacheAsync(entry, true);
    }

    void LoadFromCache(const std::optional<std::string>& bundleId, bool includeDependencies) override {
        Manager().LoadFromCache(bundleId, includeDependencies);
    }
    bool CanBundleBeLoaded(const std::string& bundleId, bool checkDependencies) override {
        return Manager().CanBundleBeLoaded(std::optional<std::string>(bundleId), checkDependencies);
    }
    std::shared_ptr<platform::EngineObject> LoadAsset(const std::string& bundleId, const std::string& assetPath,
                                                      TypeTest isWanted, const std::type_info& type) override {
        std::shared_ptr<VoAssetBundleInfo> entry = Manager().GetBundleWithTag(bundleId);
        // No load is requested here: a VoAssetBundle that is not loaded yet asserts and gives
        // null, so LoadFromCache has to come first.
        if (!entry) return nullptr;
        return Manager().GetBundle(entry)->LoadAsset(assetPath, isWanted, type);
    }

private:
    // Fetched on each call, so the loader keeps no reference to a manager of its own.
    static VoAssetBundleManager& Manager() { return VoAssetBundleManager::Instance(); }
};

}  // namespace

std::unique_ptr<IVoAssetBundleLoader> VoAssetBundleHooks::MakeManagerLoader() {
    return std::make_unique<ManagerLoader>();
}

void VoAssetBundleHooks::ConnectToStartup() { VoAssetBundleLoader::Install(MakeManagerLoader()); }
