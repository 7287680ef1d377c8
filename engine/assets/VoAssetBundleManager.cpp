/*
 * Finds bundles through the manifest, loads them with the bundles they depend on, and unloads
 * them. A lookup goes through Config(), which reads the manifest when it is first needed, and
 * GetBundle turns the entry found into the bundle object kept under its file name. Before a load,
 * the files of the entry, and on request those of its dependencies, are checked by a recursive
 * walk. Loading and unloading both handle the bundle itself first and then descend into its
 * dependencies, and each descent has its own way of stopping at a cycle.
 */
#include "engine/assets/VoAssetBundleManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/assets/VoAssetBundleUtils.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoObjectExtensions.h"
#include "engine/core/files/VoFileUtils.h"

namespace {
const char* TrueFalse(bool value) { return value ? "True" : "False"; }
}  // namespace

VoAssetBundleManager& VoAssetBundleManager::Instance() { return VoLockedSingleton<VoAssetBundleManager>::Instance(); }

std::string VoAssetBundleManager::ManifestBundleId() { return VoAssetBundleUtils::GetActiveManifestBundleId(); }

// The platform folder and the manifest bundle share one id, so a different id also moves the
// folder paths built below.
std::string VoAssetBundleManager::PlatformFolder() { return ManifestBundleId(); }

const std::string& VoAssetBundleManager::AssetBundleFolderRelativeToStreamingAssets() {
    // Built on the first call and kept as a function static, so the returned reference stays valid
    // and a later change of the id is not picked up.
    static const std::string folder =
        std::string(InAppAssetBundlesRootFoldersRelativeToStreamingAssets) + "/" + PlatformFolder();
    return folder;
}

const std::string& VoAssetBundleManager::AssetBundleFolderRelativeToProject() {
    static const std::string folder =
        std::string(InAppAssetBundlesRootFolderRelativeToProject) + "/" + PlatformFolder();
    return folder;
}

const std::string& VoAssetBundleManager::ManifestBundlePathRelativeToProject() {
    static const std::string path = std::string(InAppAssetBundlesRootFolderRelativeToProject) + "/" + PlatformFolder();
    return path;
}

VoAssetBundlesClientConfig& VoAssetBundleManager::Config() {
    if (!_config) _config = VoAssetBundlesClientConfig::LoadFromFile(VoValidationMode::ThrowErrors, false);
    return *_config;
}

// Like the other lookups here, this may be the call that loads the manifest, so it can throw the
// manifest's errors.
bool VoAssetBundleManager::HasBundleWithTag(const std::optional<std::string>& tag) {
    return Config().HasBundleWithTag(tag);
}

std::shared_ptr<VoAssetBundleInfo> VoAssetBundleManager::GetBundleWithTag(const std::optional<std::string>& tag) {
    return Config().GetBundleWithTag(tag);
}

bool VoAssetBundleManager::HasBundleWithScene(const std::optional<std::string>& sceneName) {
    return Config().HasBundleWithScene(sceneName);
}

std::shared_ptr<VoAssetBundleInfo> VoAssetBundleManager::GetBundleWithScene(
    const std::optional<std::string>& scenePath) {
    return Config().GetBundleWithScene(scenePath);
}

// Two entries with the same file name share one bundle object, the one created from whichever
// entry came first. The returned pointer is not owned by the caller. It survives growth of the
// vector, because the vector holds shared pointers and not the bundles themselves.
VoAssetBundleBase* VoAssetBundleManager::GetBundle(const std::shared_ptr<VoAssetBundleInfo>& entry) {
    if (!VoAssert::IsNotNull(entry.get())) return nullptr;
    const std::string& fileName = entry->FileName();
    if (auto it = _bundleIndex.find(fileName); it != _bundleIndex.end())
        return _bundlesByFileName[it->second].bundle.get();
    // Create runs before the vector or the index is touched, so if it throws, neither has a
    // half-made record.
    _bundlesByFileName.push_back({fileName, VoAssetBundle::Create(entry)});
    // The index stores a position and not a pointer, since push_back may move the records.
    // Positions stay right because single records are never erased.
    _bundleIndex.emplace(fileName, _bundlesByFileName.size() - 1);
    return _bundlesByFileName.back().bundle.get();
}

std::shared_ptr<VoAssetBundleInfo> VoAssetBundleManager::DependencyEntry(const std::string& id) {
    return Config().GetBundleWithFileName(id);
}

// ---- presence ----

bool VoAssetBundleManager::CanThisBundleBeLoaded(const std::shared_ptr<VoAssetBundleInfo>& entry) {
    VoAssetBundleBase* bundle = GetBundle(entry);
    if (bundle == nullptr) return false;
    // A downloaded bundle may simply not be there yet, so a missing file is an ordinary false. An
    // in-app bundle has to be in the package, so its absence throws, which also ends a walk over
    // dependencies.
    if (!entry->IncludedInApp->Value()) return VoFileUtils::FileExists(bundle->DownloadedPath);
    if (VoFileUtils::FileExists(bundle->InAppPath)) return true;
    throw std::runtime_error("Expected in-app bundle does not exist! " + bundle->InAppPath.ToString());
}

std::unique_ptr<VoAssetBundleInfoList> VoAssetBundleManager::AddBundleToListIfMissing(
    std::unique_ptr<VoAssetBundleInfoList> list, const std::shared_ptr<VoAssetBundleInfo>& entry) {
    if (!VoAssert::IsNotNull(entry.get())) return list;
    // One checked list serves the whole walk. If A needs B and C, and both need D, then D is
    // tested once.
    VoAssetBundleInfoList checked;
    return Walk(std::move(list), entry, checked);
}

// The list is moved into each call and handed back, so it stays null until something is missing.
// Example: A needs B and C, B needs D, and the files of B and D are missing. A passes, B creates
// the list, D is appended, C passes, and the result is B, D.
std::unique_ptr<VoAssetBundleInfoList> VoAssetBundleManager::Walk(std::unique_ptr<VoAssetBundleInfoList> list,
                                                                  const std::shared_ptr<VoAssetBundleInfo>& entry,
                                                                  VoAssetBundleInfoList& checked) {
    if (checked.Contains(entry.get())) return list;
    // Marked before the descent, so a cycle such as A to B to A ends when A comes round again.
    checked.Add(entry);
    if (!CanThisBundleBeLoaded(entry)) {
        if (!list) list = std::make_unique<VoAssetBundleInfoList>();
        list->Add(entry);
    }
    // Dependencies are walked whether or not the entry itself is missing, so the list names
    // everything still needed and not just the first gap.
    for (const std::string& id : entry->BundleDependencies()) {
        auto& bundles = Bundles();
        if (!bundles.ContainsKey(id)) throw VoKeyNotFoundException(id);
        auto dependency = std::dynamic_pointer_cast<VoAssetBundleInfo>(bundles.FindSharedChild(id));
        if (!dependency || (list && list->Contains(dependency.get()))) continue;
        list = Walk(std::move(list), dependency, checked);
    }
    return list;
}

bool VoAssetBundleManager::CanBundleBeLoaded(const std::shared_ptr<VoAssetBundleInfo>& entry, bool checkDependencies) {
    if (!checkDependencies) return CanThisBundleBeLoaded(entry);
    std::unique_ptr<VoAssetBundleInfoList> missing = AddBundleToListIfMissing(nullptr, entry);
    // A null list means that the walk found nothing missing.
    return !missing || missing->Empty();
}

bool VoAssetBundleManager::CanBundleBeLoaded(const std::optional<std::string>& bundleKey, bool checkDependencies) {
    std::shared_ptr<VoAssetBundleInfo> entry = GetBundleWithTag(bundleKey);
    return entry && CanBundleBeLoaded(entry, checkDependencies);
}

// The entry must not be null: its id is read for the message even when the check passes. The
// loaders test for null before they call this.
void VoAssetBundleManager::AssertAvailable(const std::shared_ptr<VoAssetBundleInfo>& entry, bool includeDependencies) {
    VoAssert::IsTrue(CanBundleBeLoaded(entry, includeDependencies),
                     "Requested asset bundle or one of its dependencies is not available for loading : {0}",
                     entry->IdText());
}

// ---- loading ----

std::shared_ptr<VoAssetBundleInfo> VoAssetBundleManager::LoadFromCache(const std::optional<std::string>& bundleId,
                                                                       bool includeDependencies) {
    VoAssert::IsTrue(bundleId.has_value(), "Expected object to not be null.");
    std::shared_ptr<VoAssetBundleInfo> entry = Config().GetBundleWithTagInternal(bundleId);
    if (!entry) {
        throw std::runtime_error("Asset Bundle does not exist: name=" +
                                 VoObjectExtensions::ToStringNullSafe(bundleId ? VoArg(*bundleId) : VoArg(), true));
    }
    LoadFromCache(entry, includeDependencies);
    // The returned entry shows that the id was found; it carries no result of the load.
    return entry;
}

void VoAssetBundleManager::LoadFromCache(const std::shared_ptr<VoAssetBundleInfo>& entry, bool includeDependencies) {
    // Shared by the whole recursion and never popped, so a bundle reached along two paths is
    // started at most once per call, even when its first load failed.
    std::vector<const VoAssetBundleBase*> visiting;
    LoadFromCacheSync(entry, includeDependencies, visiting);
}

void VoAssetBundleManager::LoadFromCacheSync(const std::shared_ptr<VoAssetBundleInfo>& entry, bool includeDependencies,
                                             std::vector<const VoAssetBundleBase*>& visiting) {
    if (!VoAssert::IsNotNull(entry.get())) return;
    AssertAvailable(entry, includeDependencies);
    VoAssetBundleBase* bundle = GetBundle(entry);
    if (bundle->IsLoaded()) return;
    // A cycle through a bundle that failed to load would come back here for ever.
    if (std::find(visiting.begin(), visiting.end(), bundle) != visiting.end()) return;
    // Recorded before the load and the descent, so that a dependency leading back here finds it.
    visiting.push_back(bundle);
    VoDebug::LogProdAssetBundles("Start load due to dependency (sync): {0}", entry->FileName());
    bundle->LoadFromCache();
    if (!includeDependencies) return;
    for (const std::string& id : bundle->Dependencies()) {
        if (std::shared_ptr<VoAssetBundleInfo> dependency = DependencyEntry(id))
            LoadFromCacheSync(dependency, true, visiting);
    }
}

VoYieldRef<> VoAssetBundleManager::LoadFromCacheAsync(const std::shared_ptr<VoAssetBundleInfo>& entry,
                                                      bool includeDependencies) {
    VoYieldRef<> chain = VoYield::ContinueImmediately();
    try {
        // The chain is passed by reference so that, after a throw halfway down, the handler still
        // sees the loads appended so far and can dispose of them.
        LoadFromCacheAsync(entry, includeDependencies, chain);
    } catch (...) {
        // Nobody will yield the chain; the loads already started finish by themselves.
        VoYieldInstruction::DisposeChain(chain.Get());
        throw;
    }
    return chain;
}

void VoAssetBundleManager::LoadFromCacheAsync(const std::shared_ptr<VoAssetBundleInfo>& entry, bool includeDependencies,
                                              VoYieldRef<>& chain) {
    if (!VoAssert::IsNotNull(entry.get())) return;
    AssertAvailable(entry, includeDependencies);
    VoAssetBundleBase* bundle = GetBundle(entry);
    if (bundle->IsLoaded() || bundle->IsLoading()) return;
    VoDebug::LogProdAssetBundles("Start load due to dependency (async): {0}", entry->FileName());
    // Appending before the descent fixes the waiting order. If A needs B and C, and B needs D, and
    // none is loaded yet, the chain waits for A, B, D, C.
    chain = chain + bundle->LoadFromCacheAsync();
    if (!includeDependencies) return;
    for (const std::string& id : bundle->Dependencies()) {
        if (std::shared_ptr<VoAssetBundleInfo> dependency = DependencyEntry(id))
            LoadFromCacheAsync(dependency, true, chain);
    }
}

// ---- unloading ----

void VoAssetBundleManager::UnloadAll(bool unloadAllLoadedObjects, bool forced) {
    // A forced unload ignores the hints. Otherwise a bundle that suppresses unloading stays
    // loaded, and its preloaded asset references are dropped unless it retains them. The objects
    // remain in the table, so a later request gets the same ones.
    for (const NamedBundle& named : _bundlesByFileName) {
        VoAssetBundleBase& bundle = *named.bundle;
        if (forced || !bundle.SuppressUnload())
            bundle.Unload(unloadAllLoadedObjects);
        else if (!bundle.RetainsPreloadedAssets())
            bundle.ClearRetainedAssetsReferences();
    }
}

void VoAssetBundleManager::UnloadBundle(const std::optional<std::string>& bundleKey, bool includeDependencies,
                                        bool unloadAllLoadedObjects) {
    if (std::shared_ptr<VoAssetBundleInfo> entry = GetBundleWithTag(bundleKey))
        UnloadBundle(entry, includeDependencies, unloadAllLoadedObjects);
}

void VoAssetBundleManager::UnloadBundle(const std::shared_ptr<VoAssetBundleInfo>& entry, bool includeDependencies,
                                        bool unloadAllLoadedObjects) {
    VoAssetBundleBase* bundle = GetBundle(entry);
    if (bundle == nullptr || !bundle->IsLoaded()) return;
    // Unloaded before the descent, because the IsLoaded test above is what ends a dependency
    // cycle: on coming round again, this bundle must already count as unloaded.
    bundle->Unload(unloadAllLoadedObjects);
    VoDebug::LogProdAssetBundles("Unload bundle: {0}; Including objects={1}; Including dependencies={2}",
                                 entry->IdText(), TrueFalse(unloadAllLoadedObjects), TrueFalse(includeDependencies));
    if (!includeDependencies) return;
    for (const std::string& id : entry->BundleDependencies()) {
        if (std::shared_ptr<VoAssetBundleInfo> dependency = DependencyEntry(id))
            UnloadBundle(dependency, true, unloadAllLoadedObjects);
    }
}

void VoAssetBundleManager::ResetForTests() {
    // Unloading comes first because it goes through the table that the next line empties. The
    // table and its index are cleared together, as the index holds positions in the table.
    // Pointers obtained from GetBundle must not be used afterwards.
    UnloadAllBundles(false);
    _bundlesByFileName.clear();
    _bundleIndex.clear();
    _config.reset();
}
