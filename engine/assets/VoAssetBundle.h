#pragma once
// A bundle object: one manifest entry, the three places its file can be
// (app package, staging, downloaded), and the engine's handle while it is
// loaded. Created only by the bundle manager, one per bundle file name.
// Main thread only.
//
// A load that fails (file in neither place, engine refuses it) leaves the
// object unloaded and not loading, so a later request tries again: a bundle
// missing before its download was promoted loads once it is there.

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/assets/VoAssetBundleInfo.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/files/VoEngineFilePath.h"
#include "engine/core/loops/VoYield.h"
#include "platform/engine/AssetBundle.h"

class VoAssetBundleBase {
public:
    explicit VoAssetBundleBase(std::shared_ptr<VoAssetBundleInfo> info);
    virtual ~VoAssetBundleBase() = default;
    VoAssetBundleBase(const VoAssetBundleBase&) = delete;
    VoAssetBundleBase& operator=(const VoAssetBundleBase&) = delete;

    const VoEngineFilePath InAppPath;
    const VoEngineFilePath DownloadedStagingPath;
    const VoEngineFilePath DownloadedPath;
    // Never null (an object made for a null entry holds an empty one).
    const std::shared_ptr<VoAssetBundleInfo> Info;

    bool IsLoading() const noexcept { return _isLoading; }

    virtual bool IsLoaded() const = 0;
    // The asset at the project path when it is a T, else null (asserted).
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& assetPath) {
        return std::dynamic_pointer_cast<T>(LoadAssetOfType(assetPath, platform::AssetBundle::IsA<T>, typeid(T)));
    }
    // The same for a type known only at run time.
    std::shared_ptr<platform::EngineObject> LoadAsset(const std::string& assetPath,
                                                      const platform::AssetBundle::TypeTest& isWanted,
                                                      const std::type_info& type) {
        return LoadAssetOfType(assetPath, isWanted, type);
    }
    // Every asset passing the test (every asset for none); kept referenced.
    virtual std::vector<std::shared_ptr<platform::EngineObject>> LoadAllAssets(
        const platform::AssetBundle::TypeTest& isWanted = {}) = 0;
    virtual void LoadFromCache() = 0;
    virtual VoYieldRef<> LoadFromCacheAsync() = 0;
    virtual void Unload(bool unloadAllLoadedObjects) = 0;
    virtual void ClearRetainedAssetsReferences() = 0;

    // The downloaded copy when there is one, else the in-app copy. With
    // assertExists, throws VoFileNotFoundException "Asset Bundle not found!
    // path " + the downloaded path when neither exists. Staging never counts.
    VoEngineFilePath GetLoadPath(bool assertExists) const;

    const std::string& Id() const;
    const std::string& FileName() const { return Info->FileName(); }
    const std::string& FileNameWithoutExtension() const { return Info->FileNameWithoutExtension(); }
    bool IsManifestBundle() const { return Info->IsManifestBundle(); }
    const std::vector<std::string>& Dependencies() const { return Info->BundleDependencies(); }
    bool PreloadsAllAssets() const;
    bool RetainsPreloadedAssets() const;
    bool WarmsShaderVariantCollections() const;
    bool SuppressUnload() const;

    // "AssetBundles/<platform>/<file>" below the download base address.
    std::string RemotePath() const;
    std::string RemotePathDirectory() const;

protected:
    virtual std::shared_ptr<platform::EngineObject> LoadAssetOfType(const std::string& assetPath,
                                                                    const platform::AssetBundle::TypeTest& isWanted,
                                                                    const std::type_info& type) = 0;
    bool _isLoading = false;

private:
    std::string _id;
};

class VoFileNotFoundException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class VoAssetBundle : public VoAssetBundleBase, public std::enable_shared_from_this<VoAssetBundle> {
public:
    static std::shared_ptr<VoAssetBundle> Create(std::shared_ptr<VoAssetBundleInfo> info);

    bool IsLoaded() const override;
    std::vector<std::shared_ptr<platform::EngineObject>> LoadAllAssets(
        const platform::AssetBundle::TypeTest& isWanted = {}) override;
    void LoadFromCache() override;
    VoYieldRef<> LoadFromCacheAsync() override;
    void Unload(bool unloadAllLoadedObjects) override;
    void ClearRetainedAssetsReferences() override;

    const std::shared_ptr<platform::AssetBundle>& Bundle() const noexcept { return _bundle; }
    const std::vector<std::shared_ptr<platform::EngineObject>>* LoadedAssets() const noexcept {
        return _hasLoadedAssets ? &_loadedAssets : nullptr;
    }
    const std::vector<std::shared_ptr<platform::ShaderVariantCollection>>* ShaderVariantCollections() const noexcept {
        return _hasShaderVariantCollections ? &_shaderVariantCollections : nullptr;
    }

protected:
    explicit VoAssetBundle(std::shared_ptr<VoAssetBundleInfo> info);
    std::shared_ptr<platform::EngineObject> LoadAssetOfType(const std::string& assetPath,
                                                            const platform::AssetBundle::TypeTest& isWanted,
                                                            const std::type_info& type) override;

private:
    void OnFinishedLoading();
    bool IsStreamedScene() const { return _bundle && _bundle->IsStreamedSceneAssetBundle(); }

    std::shared_ptr<platform::AssetBundleCreateRequest> _asyncOperation;
    std::vector<std::shared_ptr<platform::EngineObject>> _loadedAssets;
    bool _hasLoadedAssets = false;
    std::vector<std::shared_ptr<platform::ShaderVariantCollection>> _shaderVariantCollections;
    bool _hasShaderVariantCollections = false;
    std::shared_ptr<platform::AssetBundle> _bundle;
};

// The editor's simulation of bundles; devices never make one.
class VoSimulatedAssetBundle : public VoAssetBundleBase {
public:
    explicit VoSimulatedAssetBundle(std::shared_ptr<VoAssetBundleInfo> info) : VoAssetBundleBase(std::move(info)) {}

    bool IsLoaded() const override { return _isLoaded; }
    std::vector<std::shared_ptr<platform::EngineObject>> LoadAllAssets(
        const platform::AssetBundle::TypeTest& = {}) override {
        return {};
    }
    void LoadFromCache() override { _isLoaded = true; }
    VoYieldRef<> LoadFromCacheAsync() override;
    void Unload(bool) override { _isLoaded = false; }
    void ClearRetainedAssetsReferences() override {}

protected:
    std::shared_ptr<platform::EngineObject> LoadAssetOfType(const std::string& assetPath,
                                                            const platform::AssetBundle::TypeTest& isWanted,
                                                            const std::type_info& type) override;

private:
    bool _isLoaded = false;
};
