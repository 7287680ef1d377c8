#pragma once
// A reference to an asset or config file: a read-only string value whose text
// is the GUID. The GUID is resolved to a path through the asset lookup table
// as soon as it is set; the asset is loaded on first read and kept in the
// asset database, so every reference to one GUID shares one object.
// Resolution and load problems never throw from Value: they leave null and
// an error text that validation reports as the reference's message.
//
// The kinds differ in their loader and their path rule:
// VoAssetBundleAsset<T> (and VoTemplateAsset), VoClientConfigFileAsset<T>,
// VoSceneAsset. Main thread only.

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/values/VoString.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/files/VoEngineFilePath.h"
#include "platform/engine/EngineObject.h"

class IVoClientAsset {
public:
    virtual ~IVoClientAsset() = default;
    virtual bool Loaded() const = 0;
    virtual const std::type_info& AssetType() const = 0;
    // Editor hooks; nothing to do in the game.
    virtual void SetFromInspector() {}
    virtual void SelectInProjectWindow() {}
};

template <class T>
class VoClientAsset : public VoReadOnlyString, public IVoClientAsset, public IVoKeyedItem {
public:
    using AssetPtr = std::shared_ptr<T>;

    // The GUID text (the string value).
    const Text& Guid() const noexcept { return VoReadOnlyString::Value(); }
    // An equal GUID changes nothing; another one is stored as UnsavedChanges.
    void SetGuid(Text guid) { VoValueT<Text>::SetValue(std::move(guid)); }

    // The asset cached under the GUID, else loaded now; null when it cannot
    // be loaded. Throws VoAssetDatabaseException when the cache holds an
    // object of another type under the GUID.
    AssetPtr Value() {
        if (AssetPtr cached = VoAssetDatabase::GetAsset<T>(Guid())) return cached;
        return TryLoadAsset();
    }
    // Value, asserting that the reference is set and its asset loads.
    AssetPtr ValueNotNull() {
        const std::string guid = Guid().value_or("[null]");
        VoAssert::IsTrue(!IsNullReference(), "Cannot load null asset reference.");
        AssetPtr asset = Value();
        if (!asset) {
            // The message of the current errors, not of an earlier check.
            UpdateValidStatus(true);
            const std::string message = GetValidationMessage(true);
            VoAssert::IsNotNull(asset.get(), "Pointed to file could not be loaded for guid {0}. Error={1}", guid,
                                message);
        }
        return asset;
    }
    operator AssetPtr() { return ValueNotNull(); }

    // The asset database holds an object for the GUID.
    bool Loaded() const override { return VoAssetDatabase::ContainsGuid(Guid()); }
    const std::optional<std::string>& LoadError() const noexcept { return _loadError; }
    const VoEngineFilePath& AssetPath() const noexcept { return _assetPath; }
    void SetAssetPath(VoEngineFilePath path) { _assetPath = std::move(path); }
    const std::type_info& AssetType() const override { return typeid(T); }
    bool IsNullReference() const noexcept { return !Guid() || Guid()->empty(); }

    // Forgets both errors and drops the cached object without unloading it
    // from the engine.
    void RemoveFromCache() {
        _pathError.reset();
        _loadError.reset();
        VoAssetDatabase::RemoveFromCache(Guid(), false);
    }
    // Drops the cached object and unloads it from the engine.
    void UnloadAsset() { VoAssetDatabase::UnloadAsset(Guid()); }

    std::string GetItemKey() const override { return Guid().value_or(std::string()); }
    virtual void ResolveDragAndDrop() {}
    virtual bool IsCachedInAssetDatabase() const { return true; }

    std::optional<std::string> DoCustomValidation() const override {
        if (std::optional<std::string> error = DoCustomPathValidation()) return error;
        if (_pathError) return _pathError;
        if (_loadError) return _loadError;
        return VoReadOnlyString::DoCustomValidation();
    }

    // Every decode, default and setter comes through here: the errors of the
    // old GUID go, the new one is resolved at once.
    void SetValueInternal(Text value, VoValueSource source) override {
        _pathError.reset();
        _loadError.reset();
        _assetPath = Resolve(value, AllowsEmpty(), _pathError);
        VoReadOnlyString::SetValueInternal(std::move(value), source);
    }

protected:
    explicit VoClientAsset(VoValidityChecks checks = VoValidityChecks::Default) : VoReadOnlyString(checks) {
        ReapplyInitialValue();
    }
    VoClientAsset(Text defaultGuid, VoValidityChecks checks) : VoReadOnlyString(std::move(defaultGuid), checks) {
        ReapplyInitialValue();
    }
    explicit VoClientAsset(std::shared_ptr<const VoValidator> validator) : VoReadOnlyString(std::move(validator)) {
        ReapplyInitialValue();
    }
    VoClientAsset(Text defaultGuid, std::shared_ptr<const VoValidator> validator)
        : VoReadOnlyString(std::move(defaultGuid), std::move(validator)) {
        ReapplyInitialValue();
    }

    // The kind's loader; error receives what went wrong when it gives null.
    virtual AssetPtr LoadAssetInternal(std::optional<std::string>& error) = 0;

    // Config files and other packaged files must be packaged content.
    virtual std::optional<std::string> DoCustomPathValidation() const {
        if (IsNullReference()) return std::nullopt;
        const VoEngineFolderTypes folder = _assetPath.FolderType();
        if (folder == VoEngineFolderTypes::StreamingAssets || folder == VoEngineFolderTypes::Resources) {
            return std::nullopt;
        }
        return std::string("Asset must be inside StreamingAssets or Resources.");
    }

    bool AllowsEmpty() const noexcept { return !HasAny(Validator()->Checks(), VoValidityChecks::NotEmpty); }

    // An empty GUID resolves to the unset path without asking the lookup
    // table, so references that are only declared do not load it.
    static VoEngineFilePath Resolve(const Text& guid, bool allowEmpty, std::optional<std::string>& error) {
        if (!guid || guid->empty()) {
            error = allowEmpty ? std::nullopt : std::optional<std::string>("Invalid asset GUID: [null]");
            return VoEngineFilePath();
        }
        return VoAssetDatabase::GuidToAssetPath(guid, allowEmpty, error);
    }

    AssetPtr TryLoadAsset() {
        const Text guid = Guid();
        if (AssetPtr cached = CachedAsT(guid)) return cached;
        _loadError.reset();
        if (AllowsEmpty() && IsNullReference()) return nullptr;
        AssetPtr asset;
        try {
            asset = LoadAssetInternal(_loadError);
        } catch (const std::exception& e) {
            _loadError = e.what();
            return nullptr;
        }
        if (!asset) return nullptr;
        if (IsCachedInAssetDatabase()) Cache(guid, asset);
        return asset;
    }

    // Points at another GUID and loads it at once.
    void SetGuidInternal(Text guid, VoValueSource source) {
        _pathError.reset();
        _loadError.reset();
        SetValueInternal(std::move(guid), source);
        if (_pathError) return;
        try {
            TryLoadAsset();
        } catch (const std::exception& e) {
            _pathError = e.what();
        }
    }

private:
    // The cached object when it is a T; another type is ignored here.
    static AssetPtr CachedAsT(const Text& guid) {
        const VoCachedAsset cached = VoAssetDatabase::GetAsset(guid);
        if constexpr (std::is_base_of_v<VoValue, T>) {
            return std::dynamic_pointer_cast<T>(cached.value);
        } else if constexpr (std::is_base_of_v<platform::EngineObject, T>) {
            return std::dynamic_pointer_cast<T>(cached.engineObject);
        } else {
            return nullptr;
        }
    }

    static void Cache(const Text& guid, const AssetPtr& asset) {
        if constexpr (std::is_base_of_v<VoValue, T>) {
            VoAssetDatabase::AddAsset(guid, VoCachedAsset{asset, nullptr});
        } else if constexpr (std::is_base_of_v<platform::EngineObject, T>) {
            VoAssetDatabase::AddAsset(guid, VoCachedAsset{nullptr, asset});
        }
    }

    VoEngineFilePath _assetPath;
    std::optional<std::string> _pathError;
    std::optional<std::string> _loadError;
};
