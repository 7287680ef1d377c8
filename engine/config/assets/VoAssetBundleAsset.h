#pragma once
// A reference to an engine asset packed in an asset bundle: the lookup path
// names the bundle; the first read loads the bundle with its dependencies
// and takes the asset from it by its project path.

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/config/assets/VoBundleAssets.h"
#include "engine/config/assets/VoClientAsset.h"
#include "platform/engine/SceneLoading.h"

template <class T>
class VoAssetBundleAsset : public VoClientAsset<T> {
public:
    using typename VoClientAsset<T>::AssetPtr;
    using typename VoClientAsset<T>::Text;

    explicit VoAssetBundleAsset(VoValidityChecks checks = VoValidityChecks::Default) : VoClientAsset<T>(checks) {}
    VoAssetBundleAsset(Text defaultGuid, VoValidityChecks checks) : VoClientAsset<T>(std::move(defaultGuid), checks) {}
    explicit VoAssetBundleAsset(std::shared_ptr<const VoValidator> validator)
        : VoClientAsset<T>(std::move(validator)) {}
    VoAssetBundleAsset(Text defaultGuid, std::shared_ptr<const VoValidator> validator)
        : VoClientAsset<T>(std::move(defaultGuid), std::move(validator)) {}

    // Whether the bundle and its dependencies can be loaded from local files
    // now (the game falls back to other images or music until then).
    bool CanBeLoaded() {
        std::optional<std::string> error;
        TrySetPath(error);
        if (error || !HasBundle(Path())) return false;
        return VoBundleAssets::CanBundleBeLoaded(*Path().AssetBundleName(), true);
    }
    // Bundles stay loaded for the run.
    void UnloadAssetBundle(bool includeDependencies, bool unloadAllLoadedObjects) {
        (void)includeDependencies;
        (void)unloadAllLoadedObjects;
    }
    const VoEngineFilePath& Path() const noexcept { return _path ? *_path : VoUnsetAssetPath(); }
    void SetPath(VoEngineFilePath path) { _path = std::make_shared<const VoEngineFilePath>(std::move(path)); }

    // The bundle location belongs to the GUID it was resolved for: a new
    // GUID must not load the old one's asset.
    void SetValueInternal(Text value, VoValueSource source) override {
        if (value != this->Guid()) _path.reset();
        VoClientAsset<T>::SetValueInternal(std::move(value), source);
    }

protected:
    static bool HasBundle(const VoEngineFilePath& path) {
        return path.AssetBundleName().has_value() && !path.AssetBundleName()->empty();
    }

    // Fills Path on first need; a location in no bundle is refused.
    void TrySetPath(std::optional<std::string>& error) {
        error.reset();
        if (!Path().IsUnset()) return;
        _path = VoAssetDatabase::GuidToSharedAssetPath(this->Guid(), false, error);
        if (HasBundle(Path())) return;
        _path.reset();
        error = "Asset is not assigned to an asset bundle.";
    }

    AssetPtr LoadAssetInternal(std::optional<std::string>& error) override {
        TrySetPath(error);
        if (error) throw std::runtime_error(*error);
        // A path set from outside may name no bundle.
        if (!HasBundle(Path())) throw std::runtime_error("Asset is not assigned to an asset bundle.");
        try {
            // Held for the load: a failure below drops the field.
            const std::shared_ptr<const VoEngineFilePath> path = _path;
            VoBundleAssets::LoadFromCache(path->AssetBundleName(), true);
            return VoBundleAssets::LoadAsset<T>(*path->AssetBundleName(), path->GetPath());
        } catch (const std::exception& e) {
            _path.reset();
            error = e.what();
            return nullptr;
        }
    }

    std::optional<std::string> DoCustomPathValidation() const override {
        if (this->IsNullReference()) return std::nullopt;
        const VoEngineFilePath& path = this->AssetPath();
        if (path.FileExtension() == std::string(platform::SceneLoading::SceneFileExtension)) {
            return std::string("Asset cannot be a scene.");
        }
        if (path.IsUnset()) return std::string("Asset path is not valid.");
        if (!HasBundle(path)) {
            return std::string(
                "Asset is not inside of an asset bundle or is in a bundle that is not marked as "
                "AllowDynamicContentLoading in the scheme.");
        }
        return std::nullopt;
    }

private:
    // Null for the unset path; otherwise shared with the lookup table.
    std::shared_ptr<const VoEngineFilePath> _path;
};
