/*
 * Answers which manifest bundle belongs to a given key, Id field text or scene path. Each of the
 * three questions has one search that returns null on a miss, a Has form that tests that result,
 * and a getter that asserts on a miss and then hands the same null on. The tag search uses the
 * dictionary key, while the other two walk the entries and take the first match. The lookups are
 * const and read AllBundles, which LoadFromFile fills, so they depend on the load but not on each
 * other.
 */
#include "engine/assets/VoAssetBundlesClientConfig.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/reflection/VoTypeRegistry.h"

namespace {
// Keeps a null argument apart from an empty one in the assert texts: null prints as [null], an
// empty string as nothing.
std::string NullSafe(const std::optional<std::string>& text) { return text ? *text : std::string("[null]"); }
}  // namespace

VoAssetBundlesClientConfig::VoAssetBundlesClientConfig()
    : VoSingletonClientConfigFile(SaveFileName, VoValidityChecks::Optional, ManifestFolderName) {}

std::shared_ptr<VoAssetBundlesClientConfig> VoAssetBundlesClientConfig::LoadFromFile(VoValidationMode validationMode,
                                                                                     bool verbose) {
    auto config = std::make_shared<VoAssetBundlesClientConfig>();
    config->LoadCombined(validationMode, verbose);
    return config;
}

std::shared_ptr<VoAssetBundleInfo> VoAssetBundlesClientConfig::GetBundleWithTagInternal(
    const std::optional<std::string>& id) const {
    if (!id) return nullptr;
    // The cast turns a child of another type into null, so callers have one kind of miss to
    // handle.
    return std::dynamic_pointer_cast<VoAssetBundleInfo>(AllBundles->FindSharedChild(*id));
}

bool VoAssetBundlesClientConfig::HasBundleWithTag(const std::optional<std::string>& tag) const {
    return GetBundleWithTagInternal(tag) != nullptr;
}

std::shared_ptr<VoAssetBundleInfo> VoAssetBundlesClientConfig::GetBundleWithTag(
    const std::optional<std::string>& id) const {
    auto entry = GetBundleWithTagInternal(id);
    VoAssert::IsTrue(entry != nullptr, "Could not find asset bundle info for id: {0}", NullSafe(id));
    return entry;
}

std::shared_ptr<VoAssetBundleInfo> VoAssetBundlesClientConfig::GetBundleWithFileNameInternal(
    const std::optional<std::string>& name) const {
    if (!name) return nullptr;
    for (const auto& entry : AllBundles->Values()) {
        // Compares the text of the entry's Id field, not the key it is stored under. Null names
        // were turned away above.
        if (entry && entry->Id->Value() == name) return entry;
    }
    return nullptr;
}

bool VoAssetBundlesClientConfig::HasBundleWithFileName(const std::optional<std::string>& name) const {
    return GetBundleWithFileNameInternal(name) != nullptr;
}

std::shared_ptr<VoAssetBundleInfo> VoAssetBundlesClientConfig::GetBundleWithFileName(
    const std::optional<std::string>& name) const {
    auto entry = GetBundleWithFileNameInternal(name);
    VoAssert::IsTrue(entry != nullptr, "Could not find AssetBundleInfo for file name: {0}", NullSafe(name));
    return entry;
}

std::shared_ptr<VoAssetBundleInfo> VoAssetBundlesClientConfig::GetBundleWithSceneInternal(
    const std::optional<std::string>& scenePath) const {
    for (const auto& entry : AllBundles->Values()) {
        // A null path is not turned away first as in the two searches above; MatchesScenePath
        // decides what it matches.
        if (entry && entry->MatchesScenePath(scenePath)) return entry;
    }
    return nullptr;
}

bool VoAssetBundlesClientConfig::HasBundleWithScene(const std::optional<std::string>& sceneName) const {
    return GetBundleWithSceneInternal(sceneName) != nullptr;
}

std::shared_ptr<VoAssetBundleInfo> VoAssetBundlesClientConfig::GetBundleWithScene(
    const std::optional<std::string>& sceneName) const {
    auto entry = GetBundleWithSceneInternal(sceneName);
    VoAssert::IsTrue(entry != nullptr, "Could not find streaming scene asset bundle for scene: {0}",
                     NullSafe(sceneName));
    return entry;
}
