#pragma once
// The static front of the asset lookup table and the run-time cache of what
// is loaded through it: assets and config files by GUID, singleton config
// files by type. Emptying the caches makes every singleton, the lookup table
// included, load again on next use.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/config/containers/VoConfigUtils.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/core/base/VoExceptions.h"
#include "engine/core/files/VoEngineFilePath.h"
#include "platform/engine/EngineObject.h"

// An object in the asset cache: a config file or other value, or an engine
// object (scene, template, sound).
struct VoCachedAsset {
    std::shared_ptr<VoValue> value;
    std::shared_ptr<platform::EngineObject> engineObject;

    explicit operator bool() const noexcept { return value || engineObject; }
    std::string TypeName() const;
};

class VoType;

class VoAssetDatabase {
public:
    VoAssetDatabase() = delete;

    // -- lookup table -------------------------------------------------------------
    static VoEngineFilePath GuidToAssetPath(const std::optional<std::string>& guid, bool allowNull,
                                            std::optional<std::string>& error);
    // The same path shared with the lookup table; null for the unset path.
    static std::shared_ptr<const VoEngineFilePath> GuidToSharedAssetPath(const std::optional<std::string>& guid,
                                                                         bool allowNull,
                                                                         std::optional<std::string>& error);
    // Null for "AssetLookupTable" itself: the table never looks itself up.
    static std::optional<std::string> FileNameToGuid(const std::string& fileNameWithoutExtension);
    static bool IsValidGuid(const std::optional<std::string>& guid);
    static bool IsValidConfigFileKey(const std::optional<std::string>& key);

    // -- asset cache --------------------------------------------------------------
    // Nothing for a null or empty GUID or an uncached one.
    static VoCachedAsset GetAsset(const std::optional<std::string>& guid);
    // Null when nothing is cached; throws VoAssetDatabaseException
    // "Unexpected type for asset with GUID=..." for an object of another type.
    template <class T>
    static std::shared_ptr<T> GetAsset(const std::optional<std::string>& guid);
    static bool ContainsGuid(const std::optional<std::string>& guid) { return static_cast<bool>(GetAsset(guid)); }
    template <class T>
    static bool ContainsGuid(const std::optional<std::string>& guid) {
        return guid && GetAsset<T>(guid) != nullptr;
    }

    static void AddAsset(const std::optional<std::string>& guid, VoCachedAsset asset);
    // A file of another kind read as a config file (a reference or key naming
    // a scene, a template, a clip): what the read made is kept apart, by the
    // type it was read as, so the GUID's own readers still find it uncached.
    // Emptied with the cache and dropped with the GUID's entry.
    static VoCachedAsset GetAssetReadAs(const std::optional<std::string>& guid, std::type_index type);
    static void AddAssetReadAs(const std::optional<std::string>& guid, std::type_index type, VoCachedAsset asset);
    // The GUID names a config file (a ".voconfig" file of the packaged
    // content) that this run has cached as no other type than the one given
    // (the type of what a read of it made).
    static bool NamesConfigFileOfType(const std::optional<std::string>& guid, std::type_index type);
    static bool IsConfigFilePath(const VoEngineFilePath& path);
    static void ReplaceAsset(const std::optional<std::string>& guid, VoCachedAsset asset);
    static bool RemoveFromCache(const std::optional<std::string>& guid, bool unloadFromEngineCache);
    static void UnloadAsset(const std::optional<std::string>& guid);
    // Drops every cached object that is a T, and T's singleton when the
    // cached singletons hold a T.
    template <class T>
    static void UnloadAllAssetsOfType();
    static void UnloadAllAssets();
    static void EditorOnly_UnloadAllUnchangedAssets();

    // -- singleton config files ---------------------------------------------------
    // Created by T's parameterless constructor and loaded in layers; throws "Could not create singleton client configuration of
    // type " + type when none can be made.
    template <class T>
    static std::shared_ptr<T> GetSingletonClientConfigFile(bool verbose);
    // The same by registered type, loaded with the given mode.
    static std::shared_ptr<VoClientConfigFile> GetSingletonClientConfigFile(const VoType* type, VoValidationMode mode,
                                                                            bool verbose);
    static void UnloadSingletonClientConfigFile(std::type_index type);
    template <class T>
    static void UnloadSingletonClientConfigFile() {
        UnloadSingletonClientConfigFile(typeid(T));
    }

    // -- config files by key ------------------------------------------------------
    template <class T>
    static std::shared_ptr<T> GetConfigFileForKey(const std::optional<std::string>& key,
                                                  std::optional<std::string>& error);
    template <class T>
    static std::shared_ptr<T> GetConfigFileForKey(const std::optional<std::string>& key);

    // -- reference cycles ---------------------------------------------------------
    static void StartCircularReferenceCheck(const std::string& guid);
    static void EndCircularReferenceCheck(const std::string& guid);
    static bool IsCircularReference(const std::string& guid, std::optional<std::vector<std::string>>& chain);

    static bool Verbose();
    static void SetVerbose(bool verbose);

private:
    using SingletonMap = std::unordered_map<std::type_index, std::shared_ptr<VoClientConfigFile>>;

    static std::recursive_mutex& Lock();
    static std::unordered_map<std::string, VoCachedAsset>& AssetCache();
    using ReadAsMap = std::unordered_map<std::string, std::unordered_map<std::type_index, VoCachedAsset>>;
    static ReadAsMap& AssetsReadAs();
    static std::unordered_map<std::string, std::type_index>& KindsOfFiles();
    static void RemoveReadAs(const std::string& guid);
    static SingletonMap& CoreEngineSingltonConfigs();
    static std::shared_ptr<VoClientConfigFile> FindSingleton(std::type_index type);
    // Keeps the first instance stored for the type; returns the one kept.
    static std::shared_ptr<VoClientConfigFile> StoreSingleton(std::type_index type,
                                                              std::shared_ptr<VoClientConfigFile> instance);
    static void RemoveAll(const std::vector<std::string>& guids);
    static void RemoveAllReadAs(const std::function<bool(const VoCachedAsset&)>& matches);
    // Singletons being loaded on this thread.
    static std::shared_ptr<VoClientConfigFile> FindLoading(std::type_index type);
    class LoadingScope {
    public:
        LoadingScope(std::type_index type, std::shared_ptr<VoClientConfigFile> instance);
        ~LoadingScope();
        LoadingScope(const LoadingScope&) = delete;
        LoadingScope& operator=(const LoadingScope&) = delete;

    private:
        std::type_index _type;
    };
    static std::vector<std::pair<std::string, VoCachedAsset>> CachedEntries();
    static std::vector<std::pair<std::type_index, std::shared_ptr<VoClientConfigFile>>> CachedSingletons();
    static std::optional<std::string> KeyToGuid(const std::optional<std::string>& key,
                                                std::optional<std::string>& error);
    [[noreturn]] static void ThrowUnexpectedType(const std::string& guid, const std::string& expected,
                                                 const std::string& found);
};

// ---------------------------------------------------------------------------

template <class T>
std::shared_ptr<T> VoAssetDatabase::GetAsset(const std::optional<std::string>& guid) {
    if (!guid) return nullptr;
    const VoCachedAsset asset = GetAsset(guid);
    if (!asset) return nullptr;
    std::shared_ptr<T> typed;
    if constexpr (std::is_base_of_v<VoValue, T>) {
        typed = std::dynamic_pointer_cast<T>(asset.value);
    } else if constexpr (std::is_base_of_v<platform::EngineObject, T>) {
        typed = std::dynamic_pointer_cast<T>(asset.engineObject);
    }
    if (!typed) ThrowUnexpectedType(*guid, platform::TypeNameOf(typeid(T)), asset.TypeName());
    return typed;
}

template <class T>
void VoAssetDatabase::UnloadAllAssetsOfType() {
    std::vector<std::string> guids;
    for (const auto& [guid, asset] : CachedEntries()) {
        bool matches = false;
        if constexpr (std::is_base_of_v<VoValue, T>) matches = std::dynamic_pointer_cast<T>(asset.value) != nullptr;
        if constexpr (std::is_base_of_v<platform::EngineObject, T>) {
            matches = std::dynamic_pointer_cast<T>(asset.engineObject) != nullptr;
        }
        if (matches) guids.push_back(guid);
    }
    RemoveAll(guids);
    RemoveAllReadAs([](const VoCachedAsset& asset) {
        if constexpr (std::is_base_of_v<VoValue, T>) return std::dynamic_pointer_cast<T>(asset.value) != nullptr;
        if constexpr (std::is_base_of_v<platform::EngineObject, T>) {
            return std::dynamic_pointer_cast<T>(asset.engineObject) != nullptr;
        }
        return false;
    });
    if constexpr (std::is_base_of_v<VoValue, T>) {
        for (const auto& [type, singleton] : CachedSingletons()) {
            if (std::dynamic_pointer_cast<T>(singleton)) {
                UnloadSingletonClientConfigFile(typeid(T));
                break;
            }
        }
    }
}

template <class T>
std::shared_ptr<T> VoAssetDatabase::GetSingletonClientConfigFile(bool verbose) {
    static_assert(std::is_base_of_v<VoClientConfigFile, T>, "singletons are client config files");
    if (auto cached = FindSingleton(typeid(T))) {
        if (auto typed = std::dynamic_pointer_cast<T>(cached)) return typed;
    }
    // A load that asks for its own singleton again gets the instance being
    // loaded instead of recursing.
    if (auto loading = FindLoading(typeid(T))) return std::static_pointer_cast<T>(loading);
    std::shared_ptr<T> instance;
    try {
        instance = VoConfigUtils::CreateInstance<T>();
    } catch (const std::exception&) {
        instance = nullptr;
    }
    if (!instance) {
        throw VoAssetDatabaseException("Could not create singleton client configuration of type " +
                                       platform::TypeNameOf(typeid(T)));
    }
    {
        LoadingScope scope(typeid(T), instance);
        instance->LoadCombined(VoValidationMode::LogErrors, verbose);
    }
    return std::static_pointer_cast<T>(StoreSingleton(typeid(T), instance));
}

template <class T>
std::shared_ptr<T> VoAssetDatabase::GetConfigFileForKey(const std::optional<std::string>& key,
                                                        std::optional<std::string>& error) {
    static_assert(std::is_base_of_v<VoConfigFile, T>, "keyed files are config files");
    const std::optional<std::string> guid = KeyToGuid(key, error);
    if (error) return nullptr;
    if (!guid || guid->empty()) {
        error = "Could not find GUID for singleton client config file for key=" + key.value_or("[null]") + ".";
        return nullptr;
    }
    if (const VoCachedAsset cached = GetAsset(guid)) {
        if (auto typed = std::dynamic_pointer_cast<T>(cached.value)) return typed;
        if (auto apart = std::dynamic_pointer_cast<T>(GetAssetReadAs(guid, typeid(T)).value)) return apart;
        return GetAsset<T>(guid);  // throws: the GUID holds a file of another type
    }
    if (auto apart = std::dynamic_pointer_cast<T>(GetAssetReadAs(guid, typeid(T)).value)) return apart;
    std::shared_ptr<T> loaded = VoConfigFile::LoadUncached<T>(*guid, error);
    if (error) return nullptr;
    if (!loaded) {
        error = "Could not load singleton client config file for key=" + key.value_or("[null]") +
                " with type=" + platform::TypeNameOf(typeid(T)) + ".";
        return nullptr;
    }
    const VoConfigFile& made = *loaded;
    if (NamesConfigFileOfType(guid, typeid(made))) {
        AddAsset(guid, VoCachedAsset{loaded, nullptr});
    } else {
        AddAssetReadAs(guid, typeid(T), VoCachedAsset{loaded, nullptr});
    }
    return loaded;
}

template <class T>
std::shared_ptr<T> VoAssetDatabase::GetConfigFileForKey(const std::optional<std::string>& key) {
    std::optional<std::string> error;
    std::shared_ptr<T> file = GetConfigFileForKey<T>(key, error);
    if (error) throw VoAssetDatabaseException(*error);
    if (!file) throw VoAssetDatabaseException("Unexpected error getting config for key=" + key.value_or("[null]"));
    return file;
}

template <class T>
std::shared_ptr<T> VoConfigFile::GetFromCache(const std::string& guid, bool forceReload,
                                              std::optional<std::string>& error) {
    error.reset();
    if (guid.empty()) {
        error = "Empty GUID";
        return nullptr;
    }
    if (!forceReload) {
        if (const VoCachedAsset cached = VoAssetDatabase::GetAsset(guid)) {
            if (auto file = std::dynamic_pointer_cast<T>(cached.value)) return file;
            error = "Unexpected type: " + cached.TypeName() + " != " + platform::TypeNameOf(typeid(VoConfigFile));
            return nullptr;
        }
    }
    std::shared_ptr<T> file = LoadUncached<T>(guid, error);
    if (error || !file) return nullptr;
    VoAssetDatabase::ReplaceAsset(guid, VoCachedAsset{file, nullptr});
    return file;
}
