/*
 * Takes a bundle from its manifest entry to an opened engine bundle and hands out its assets. Both
 * load methods of the device bundle pick a path with GetLoadPath, hold _isLoading while the open
 * runs and end in OnFinishedLoading, which takes over an async result, clears the flag and does
 * the preloading and shader warm-up the hints ask for. Assets can be loaded from then until Unload
 * drops the handle. The simulated bundle keeps just a loaded flag and opens no file.
 */
#include "engine/assets/VoAssetBundle.h"

#include "engine/assets/VoAssetBundleManager.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/core/files/VoPlainFileName.h"

namespace {

// A null entry asserts, then becomes a new empty one, so the constructor can go on. The
// constructor copies its pointer for the three paths and moves it only into Info, which is
// declared after them: members are initialised in declaration order, so an earlier move would
// leave the later ones with null. _id reads Info and must stay declared after it.
std::shared_ptr<VoAssetBundleInfo> EntryOrEmpty(std::shared_ptr<VoAssetBundleInfo> info) {
    VoAssert::IsNotNull(info.get());
    return info ? std::move(info) : std::make_shared<VoAssetBundleInfo>();
}

// The manifest comes from downloads: a bundle whose name is not a plain file
// name gets no path at all, so nothing is written for it anywhere.
VoEngineFilePath BundlePath(VoEngineFolderTypes folder, const std::string& relativeFolders,
                            const VoAssetBundleInfo& info) {
    if (!VoIsPlainFileName(info.FileNameWithoutExtension())) return VoEngineFilePath();
    return VoEngineFilePath(folder, relativeFolders, info.FileNameWithoutExtension(), VoAssetBundleInfo::FileExtension);
}

}  // namespace

// ---- base ----

VoAssetBundleBase::VoAssetBundleBase(std::shared_ptr<VoAssetBundleInfo> info)
    : InAppPath(BundlePath(VoEngineFolderTypes::StreamingAssets,
                           VoAssetBundleManager::AssetBundleFolderRelativeToStreamingAssets(), *EntryOrEmpty(info))),
      DownloadedStagingPath(BundlePath(VoEngineFolderTypes::TemporaryCachePath,
                                       VoAssetBundleManager::DownloadedBundlesFolderName, *EntryOrEmpty(info))),
      DownloadedPath(BundlePath(VoEngineFolderTypes::PersistentDataPath,
                                VoAssetBundleManager::DownloadedBundlesFolderName, *EntryOrEmpty(info))),
      Info(EntryOrEmpty(std::move(info))),
      _id(Info->IdText()) {
    if (!VoIsPlainFileName(Info->FileNameWithoutExtension())) {
        VoDebug::LogError("Asset bundle id is not a plain file name; the bundle gets no file: {0}",
                          Info->FileNameWithoutExtension());
    }
}

const std::string& VoAssetBundleBase::Id() const { return _id; }

// Looks at the disk on each call, so a copy downloaded since the last load is picked up by the
// next one. Without assertExists the in-app path is returned unchecked and may name no file.
VoEngineFilePath VoAssetBundleBase::GetLoadPath(bool assertExists) const {
    if (VoFileUtils::FileExists(DownloadedPath)) {
        VoDebug::LogUnchecked("Runtime Asset Bundle path is downloaded path: {0}", DownloadedPath.ToString());
        return DownloadedPath;
    }
    if (assertExists && !VoFileUtils::FileExists(InAppPath)) {
        throw VoFileNotFoundException("Asset Bundle not found! path " + DownloadedPath.ToString());
    }
    return InAppPath;
}

bool VoAssetBundleBase::PreloadsAllAssets() const {
    // Retaining implies preloading: RetainPreloadedAssets alone is enough, as there would
    // otherwise be nothing to retain.
    return HasAny(Info->HintFlags(), VoAssetBundleHints::PreloadAllAssets | VoAssetBundleHints::RetainPreloadedAssets);
}

bool VoAssetBundleBase::RetainsPreloadedAssets() const {
    return HasAny(Info->HintFlags(), VoAssetBundleHints::RetainPreloadedAssets);
}

bool VoAssetBundleBase::WarmsShaderVariantCollections() const {
    return HasAny(Info->HintFlags(), VoAssetBundleHints::WarmUpShaderVariantCollections);
}

bool VoAssetBundleBase::SuppressUnload() const {
    return HasAny(Info->HintFlags(), VoAssetBundleHints::KeepMounted | VoAssetBundleHints::RetainPreloadedAssets);
}

std::string VoAssetBundleBase::RemotePath() const { return RemotePathDirectory() + "/" + FileName(); }

std::string VoAssetBundleBase::RemotePathDirectory() const {
    return std::string(VoAssetBundleManager::DownloadedBundlesFolderName) + "/" +
           VoAssetBundleManager::PlatformFolder();
}

// ---- device bundle ----

VoAssetBundle::VoAssetBundle(std::shared_ptr<VoAssetBundleInfo> info) : VoAssetBundleBase(std::move(info)) {}

std::shared_ptr<VoAssetBundle> VoAssetBundle::Create(std::shared_ptr<VoAssetBundleInfo> info) {
    return std::shared_ptr<VoAssetBundle>(new VoAssetBundle(std::move(info)));
}

bool VoAssetBundle::IsLoaded() const { return _bundle && !_bundle->IsDestroyed(); }

void VoAssetBundle::LoadFromCache() {
    // Also returns while an async open is in flight, so the caller can come back with the bundle
    // still not loaded.
    if (IsLoaded() || _isLoading) return;
    _isLoading = true;
    VoEngineFilePath path;
    try {
        path = GetLoadPath(true);
        VoDebug::LogProdAssetBundles("Loading (sync): {0} from path: {1}", FileName(), path.ToString());
        _bundle = VoFileUtils::LoadAssetBundle(path);
    } catch (...) {
        // Left set, no later request could load the bundle once its file is there.
        _isLoading = false;
        throw;
    }
    // A null result asserts but still goes on to OnFinishedLoading, which clears _isLoading so
    // that a later request can try again.
    VoAssert::IsNotNull(_bundle.get(), "Could not load asset bundle from path: {0}", path.ToString());
    OnFinishedLoading();
}

VoYieldRef<> VoAssetBundle::LoadFromCacheAsync() {
    // A call made during another load returns at once and does not wait for that load; IsLoading
    // tells the two cases apart.
    if (IsLoaded() || _isLoading) return VoYield::ContinueImmediately();
    _isLoading = true;
    try {
        const VoEngineFilePath path = GetLoadPath(true);
        VoDebug::LogProdAssetBundles("Loading (async): {0} from path: {1}", FileName(), path.ToString());
        _asyncOperation = VoFileUtils::LoadAssetBundleAsync(path);
    } catch (...) {
        _isLoading = false;
        throw;
    }
    // The post-load steps run when the engine completes the open, not when a
    // loop gets round to the wait: a loop stopped while waiting must not leave
    // the bundle loading for ever, nor its opened engine bundle unclaimed.
    std::weak_ptr<VoAssetBundle> weak = weak_from_this();
    // Serves only as the identity of this open and is never dereferenced, so it may outlive the
    // request.
    const void* request = _asyncOperation.get();
    _asyncOperation->Operation()->AddCompletedCallback([weak, request](platform::AsyncOperation&) {
        std::shared_ptr<VoAssetBundle> self = weak.lock();
        // OnFinishedLoading resets _asyncOperation, so a completion already dealt with, or one
        // from an earlier request, fails this comparison and is ignored.
        if (self && self->_asyncOperation.get() == request) self->OnFinishedLoading();
    });
    return VoYield::WaitForAsyncOperation(_asyncOperation->Operation());
}

void VoAssetBundle::OnFinishedLoading() {
    // The sync path has set _bundle itself and brings no request, so it skips this block.
    if (_asyncOperation) {
        std::shared_ptr<platform::AssetBundle> opened = _asyncOperation->GetAssetBundle();
        _asyncOperation.reset();
        // Unloaded while in flight with nothing opened since: take the result.
        if (!IsLoaded())
            _bundle = std::move(opened);
        else if (opened)
            opened->Unload(false);
    }
    // Cleared before the early returns and the asset work, so a failed open does not block the
    // next request.
    _isLoading = false;
    if (IsManifestBundle()) return;
    if (!VoAssert::IsNotNull(_bundle.get(), "Bundle is null after loading completed.")) return;
    VoDebug::LogProdAssetBundles("Finished loading asset bundle: {0}", FileName());
    // LoadAssetOfType refuses streamed scene bundles, and the preload and warm-up hints are
    // likewise passed over for them.
    if (PreloadsAllAssets() && !IsStreamedScene()) {
        VoDebug::LogProdAssetBundles("Preloading all assets in bundle: {0}", FileName());
        LoadAllAssets();
    }
    if (WarmsShaderVariantCollections() && !IsStreamedScene()) {
        // Held until ClearRetainedAssetsReferences, so the collections stay referenced after their
        // warm-up.
        _shaderVariantCollections = _bundle->LoadAllAssets<platform::ShaderVariantCollection>();
        _hasShaderVariantCollections = true;
        for (const auto& collection : _shaderVariantCollections)
            if (!collection->IsWarmedUp()) collection->WarmUp();
    }
}

std::shared_ptr<platform::EngineObject> VoAssetBundle::LoadAssetOfType(const std::string& assetPath,
                                                                       const platform::AssetBundle::TypeTest& isWanted,
                                                                       const std::type_info&) {
    if (!VoAssert::IsNotNullOrEmpty(assetPath)) return nullptr;
    if (!VoAssert::IsTrue(IsLoaded(), "Cannot load asset from an unloaded asset bundle: {0}", Id())) return nullptr;
    if (!VoAssert::IsFalse(IsStreamedScene(), "Cannot load asset from a streamed scene asset bundle: {0}", Id()))
        return nullptr;
    std::shared_ptr<platform::EngineObject> asset = _bundle->LoadAsset(assetPath, isWanted);
    VoAssert::IsNotNull(asset.get(), "Could not find asset \"{0}\" in asset bundle {1}", assetPath, Id());
    return asset;
}

std::vector<std::shared_ptr<platform::EngineObject>> VoAssetBundle::LoadAllAssets(
    const platform::AssetBundle::TypeTest& isWanted) {
    if (!VoAssert::IsTrue(IsLoaded(), "Cannot load all assets from an unloaded asset bundle: {0}", Id())) return {};
    // Each call replaces the retained list, so a narrower test also lets go of what an earlier,
    // wider call had kept.
    _loadedAssets = _bundle->LoadAllAssets(isWanted);
    _hasLoadedAssets = true;
    return _loadedAssets;
}

// Does not cancel an async open in flight: _isLoading and _asyncOperation stay as they are, and
// the bundle that open yields is still taken on completion. A handle the engine has already
// destroyed is only reset, not unloaded again.
void VoAssetBundle::Unload(bool unloadAllLoadedObjects) {
    ClearRetainedAssetsReferences();
    if (IsLoaded()) _bundle->Unload(unloadAllLoadedObjects);
    _bundle.reset();
}

void VoAssetBundle::ClearRetainedAssetsReferences() {
    // The flags go down with the lists, so the accessors give null again, as distinct from the
    // empty list of a load that found nothing.
    _loadedAssets.clear();
    _hasLoadedAssets = false;
    _shaderVariantCollections.clear();
    _hasShaderVariantCollections = false;
}

// ---- editor simulation ----

VoYieldRef<> VoSimulatedAssetBundle::LoadFromCacheAsync() {
    // Loading only sets a flag, so there is nothing to wait for.
    LoadFromCache();
    return VoYield::ContinueImmediately();
}

std::shared_ptr<platform::EngineObject> VoSimulatedAssetBundle::LoadAssetOfType(const std::string& assetPath,
                                                                                const platform::AssetBundle::TypeTest&,
                                                                                const std::type_info&) {
    VoAssert::IsNotNullOrEmpty(assetPath);
    // Throws where the device bundle asserts and returns null.
    if (!_isLoaded) {
        throw std::runtime_error(VoStringExtensions::FormatSafe(
            "Could not load asset \"{0}\". AssetBundle {1} has not been loaded.", assetPath, Id()));
    }
    // The editor's asset lookup does not exist on devices.
    VoAssert::IsTrue(false, "Simulated asset bundles need the editor's asset lookup: {0}", assetPath);
    return nullptr;
}
