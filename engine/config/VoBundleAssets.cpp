#include "engine/config/VoBundleAssets.h"

#include <map>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "engine/core/VoAssert.h"
#include "platform/engine/BundleRegistry.h"

namespace {

using AssetKey = std::pair<std::string, std::string>;  // bundle id, asset path

std::map<AssetKey, std::shared_ptr<platform::EngineObject>>& PackedAssets() {
    static std::map<AssetKey, std::shared_ptr<platform::EngineObject>> assets;
    return assets;
}

bool CanLoad(const std::string& bundleId, bool checkDependencies, std::unordered_set<std::string>& seen) {
    if (!seen.insert(bundleId).second) return true;  // a dependency cycle adds nothing new
    const std::shared_ptr<const platform::BundleInfo> info = platform::BundleRegistry::Find(bundleId);
    if (!info) return false;
    if (!checkDependencies) return true;
    for (const std::string& dependency : info->Dependencies) {
        if (!CanLoad(dependency, true, seen)) return false;
    }
    return true;
}

}  // namespace

void VoBundleAssets::LoadFromCache(const std::optional<std::string>& bundleId, bool includeDependencies) {
    std::shared_ptr<const platform::BundleInfo> info;
    if (bundleId) info = platform::BundleRegistry::Find(*bundleId);
    if (!info) throw std::runtime_error("Asset Bundle does not exist: name=" + bundleId.value_or("[null]"));
    platform::BundleRegistry::LoadFromCache(*info, includeDependencies);
}

bool VoBundleAssets::CanBundleBeLoaded(const std::string& bundleId, bool checkDependencies) {
    std::unordered_set<std::string> seen;
    return CanLoad(bundleId, checkDependencies, seen);
}

std::shared_ptr<platform::EngineObject> VoBundleAssets::LoadAsset(const std::string& bundleId,
                                                                  const std::string& assetPath, TypeTest isWanted) {
    if (!VoAssert::IsTrue(platform::BundleRegistry::IsLoaded(bundleId),
                          "Cannot load asset from an unloaded asset bundle: {0}", bundleId)) {
        return nullptr;
    }
    const auto found = PackedAssets().find(AssetKey(bundleId, assetPath));
    std::shared_ptr<platform::EngineObject> asset;
    if (found != PackedAssets().end() && found->second && isWanted(*found->second)) asset = found->second;
    VoAssert::IsTrue(asset != nullptr, "Could not find asset \"{0}\" in asset bundle {1}", assetPath, bundleId);
    return asset;
}

void VoBundleAssets::AddAsset(const std::string& bundleId, const std::string& assetPath,
                              std::shared_ptr<platform::EngineObject> asset) {
    PackedAssets()[AssetKey(bundleId, assetPath)] = std::move(asset);
}

void VoBundleAssets::Reset() { PackedAssets().clear(); }
