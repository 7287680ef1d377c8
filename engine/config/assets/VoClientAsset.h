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

// The path of a reference that resolved to none.
inline const VoEngineFilePath& VoUnsetAssetPath() {
    static const VoEngineFilePath unset;
    return unset;
}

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
        const Text& guid = Guid();
        const VoCachedAsset cached = VoAssetDatabase::GetAsset(guid);
        if (!cached) return TryLoadAsset();
        if (AssetPtr typed = AsT(cached)) return typed;
        // Read before as a file of another kind, and kept apart from this one.
        if (AssetPtr apart = AsT(VoAssetDatabase::GetAssetReadAs(guid, typeid(T)))) return apart;
        return VoAssetDatabase::GetAsset<T>(guid);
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
    const std::optional<std::string>& LoadError() const noexcept { return _errors ? _errors->load : NoError(); }
    const VoEngineFilePath& AssetPath() const noexcept { return _assetPath ? *_assetPath : VoUnsetAssetPath(); }
    void SetAssetPath(VoEngineFilePath path) { _assetPath = std::make_shared<const VoEngineFilePath>(std::move(path)); }
    const std::type_info& AssetType() const override { return typeid(T); }
    bool IsNullReference() const noexcept { return !Guid() || Guid()->empty(); }

    // Forgets both errors and drops the cached object without unloading it
    // from the engine.
    void RemoveFromCache() {
        _errors.reset();
        VoAssetDatabase::RemoveFromCache(Guid(), false);
    }
    // Drops the cached object and unloads it from the engine.
    void UnloadAsset() { VoAssetDatabase::UnloadAsset(Guid()); }

    std::string GetItemKey() const override { return Guid().value_or(std::string()); }
    virtual void ResolveDragAndDrop() {}
    virtual bool IsCachedInAssetDatabase() const { return true; }
    // The GUID names a file of the kind this reference reads, as the loaded
    // asset shows; what a read of another kind made is kept apart, so the
    // file's own readers still load it.
    virtual bool NamesFileOfItsKind(const T& /*loaded*/) const { return true; }

    std::optional<std::string> DoCustomValidation() const override {
        if (std::optional<std::string> error = DoCustomPathValidation()) return error;
        if (_errors && _errors->path) return _errors->path;
        if (_errors && _errors->load) return _errors->load;
        return VoReadOnlyString::DoCustomValidation();
    }

    // Every decode, default and setter comes through here: the errors of the
    // old GUID go, the new one is resolved at once.
    void SetValueInternal(Text value, VoValueSource source) override {
        _errors.reset();
        if (!value || value->empty()) {
            // As Resolve has it; the error is the one every such reference shares.
            _assetPath = nullptr;
            if (!AllowsEmpty()) _errors.reset(UnsetGuidErrors());
        } else {
            std::optional<std::string> pathError;
            _assetPath = VoAssetDatabase::GuidToSharedAssetPath(value, AllowsEmpty(), pathError);
            SetPathError(std::move(pathError));
        }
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
        const VoEngineFolderTypes folder = AssetPath().FolderType();
        if (folder == VoEngineFolderTypes::StreamingAssets || folder == VoEngineFolderTypes::Resources) {
            return std::nullopt;
        }
        return std::string("Asset must be inside StreamingAssets or Resources.");
    }

    bool AllowsEmpty() const noexcept { return !HasAny(Validator()->Checks(), VoValidityChecks::NotEmpty); }

    // An empty GUID resolves to the unset path (null) without asking the
    // lookup table, so references that are only declared do not load it.
    // A path found is the table's own, shared by every reference to it.
    static std::shared_ptr<const VoEngineFilePath> Resolve(const Text& guid, bool allowEmpty,
                                                           std::optional<std::string>& error) {
        if (!guid || guid->empty()) {
            error = allowEmpty ? std::nullopt : std::optional<std::string>("Invalid asset GUID: [null]");
            return nullptr;
        }
        return VoAssetDatabase::GuidToSharedAssetPath(guid, allowEmpty, error);
    }

    AssetPtr TryLoadAsset() {
        const Text guid = Guid();
        if (AssetPtr cached = CachedAsT(guid)) return cached;
        if (AssetPtr apart = AsT(VoAssetDatabase::GetAssetReadAs(guid, typeid(T)))) return apart;
        SetLoadError(std::nullopt);
        if (AllowsEmpty() && IsNullReference()) return nullptr;
        AssetPtr asset;
        std::optional<std::string> loadError;
        try {
            asset = LoadAssetInternal(loadError);
        } catch (const std::exception& e) {
            SetLoadError(e.what());
            return nullptr;
        }
        SetLoadError(std::move(loadError));
        if (!asset) return nullptr;
        if (!IsCachedInAssetDatabase()) return asset;
        if (NamesFileOfItsKind(*asset)) {
            Cache(guid, asset);
        } else {
            VoAssetDatabase::AddAssetReadAs(guid, typeid(T), Wrap(asset));
        }
        return asset;
    }

    // Points at another GUID and loads it at once.
    void SetGuidInternal(Text guid, VoValueSource source) {
        _errors.reset();
        SetValueInternal(std::move(guid), source);
        if (_errors && _errors->path) return;
        try {
            TryLoadAsset();
        } catch (const std::exception& e) {
            SetPathError(e.what());
        }
    }

private:
    static AssetPtr AsT(const VoCachedAsset& cached) {
        if constexpr (std::is_base_of_v<VoValue, T>) {
            return std::dynamic_pointer_cast<T>(cached.value);
        } else if constexpr (std::is_base_of_v<platform::EngineObject, T>) {
            return std::dynamic_pointer_cast<T>(cached.engineObject);
        } else {
            return nullptr;
        }
    }
    // The cached object when it is a T; another type is ignored here.
    static AssetPtr CachedAsT(const Text& guid) { return AsT(VoAssetDatabase::GetAsset(guid)); }

    static VoCachedAsset Wrap(const AssetPtr& asset) {
        if constexpr (std::is_base_of_v<VoValue, T>) {
            return VoCachedAsset{asset, nullptr};
        } else if constexpr (std::is_base_of_v<platform::EngineObject, T>) {
            return VoCachedAsset{nullptr, asset};
        } else {
            return VoCachedAsset{};
        }
    }
    static void Cache(const Text& guid, const AssetPtr& asset) {
        if (VoCachedAsset cached = Wrap(asset)) VoAssetDatabase::AddAsset(guid, std::move(cached));
    }

    // Null for the unset path.
    std::shared_ptr<const VoEngineFilePath> _assetPath;
    // What failed, in a block of its own: most references hold no error. An
    // unset GUID that must be set points at one lasting block instead, which
    // is never written: a reference copies it before it changes an error.
    struct Errors {
        std::optional<std::string> path;
        std::optional<std::string> load;
    };
    static Errors* UnsetGuidErrors() {
        static Errors* const unset = new Errors{std::string("Invalid asset GUID: [null]"), std::nullopt};
        return unset;
    }
    struct ErrorsDeleter {
        void operator()(Errors* errors) const noexcept {
            if (errors != UnsetGuidErrors()) delete errors;
        }
    };
    static const std::optional<std::string>& NoError() noexcept {
        static const std::optional<std::string> none;
        return none;
    }
    Errors& WritableErrors() {
        if (!_errors) {
            _errors.reset(new Errors());
        } else if (_errors.get() == UnsetGuidErrors()) {
            _errors.reset(new Errors(*UnsetGuidErrors()));
        }
        return *_errors;
    }
    void SetPathError(std::optional<std::string> error) {
        if (!error && !_errors) return;
        WritableErrors().path = std::move(error);
    }
    void SetLoadError(std::optional<std::string> error) {
        if (!error && !_errors) return;
        WritableErrors().load = std::move(error);
    }

    std::unique_ptr<Errors, ErrorsDeleter> _errors;
};
