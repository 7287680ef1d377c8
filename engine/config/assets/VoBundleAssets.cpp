#include "engine/config/assets/VoBundleAssets.h"

#include "engine/core/scenes/VoAssetBundleLoader.h"

void VoBundleAssets::LoadFromCache(const std::optional<std::string>& bundleId, bool includeDependencies) {
    VoAssetBundleLoader::Get().LoadFromCache(bundleId, includeDependencies);
}

bool VoBundleAssets::CanBundleBeLoaded(const std::string& bundleId, bool checkDependencies) {
    return VoAssetBundleLoader::Get().CanBundleBeLoaded(bundleId, checkDependencies);
}

std::shared_ptr<platform::EngineObject> VoBundleAssets::LoadAsset(const std::string& bundleId,
                                                                  const std::string& assetPath, TypeTest isWanted,
                                                                  const std::type_info& type) {
    return VoAssetBundleLoader::Get().LoadAsset(bundleId, assetPath, isWanted, type);
}
