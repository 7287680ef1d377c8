#pragma once
// A JSON file that lives in a folder of its own kind and loads itself in
// full (all its layers, then validation).

#include <memory>
#include <optional>
#include <string>

#include "engine/config/files/VoJsonFile.h"
#include "platform/engine/EngineObject.h"

#include <type_traits>

class VoType;

// Marks the config files that exist once (VoSingletonClientConfigFile<T>).
class IVoSingletonClientConfigFile {
public:
    virtual ~IVoSingletonClientConfigFile() = default;
};

class VoConfigFile : public VoJsonFile {
public:
    const std::string& FolderName() const noexcept { return _folderName; }
    void SetFolderName(std::string folderName) { _folderName = std::move(folderName); }

    virtual VoEngineFilePath TestPath() const = 0;
    virtual void LoadCombined(VoValidationMode validationMode, bool verbose) = 0;

    // The config file of type T for the GUID, loaded in full. Null with the
    // error when the lookup table cannot place the GUID; a file that loads
    // with errors comes back together with "File has errors: \n"...
    template <class T>
    static std::shared_ptr<T> LoadUncached(const std::string& guid, std::optional<std::string>& error);
    // A T for the file at path (a singleton knows its own name and folder),
    // loaded in full.
    template <class T>
    static std::shared_ptr<T> CreateInstance(const VoEngineFilePath& path, std::optional<std::string>& error);
    // -- by registered type (the class's registration line gives a
    // (file name, folders) constructor, or a singleton's parameterless one and
    // Implements<IVoSingletonClientConfigFile>()) --------------------------------
    // Null when the type cannot be created or is no config file.
    static std::shared_ptr<VoConfigFile> CreateInstanceFromType(const VoType* configType, const VoEngineFilePath& path);
    // pathRelativeToStreamingAssets: an editor asset path; null creates with
    // the parameterless constructor.
    static std::shared_ptr<VoConfigFile> CreateInstanceFromType(
        const VoType* configType, const std::optional<std::string>& pathRelativeToStreamingAssets);
    static std::shared_ptr<VoConfigFile> LoadUncached(const std::string& guid, const VoType* type,
                                                      std::optional<std::string>& error);
    static std::shared_ptr<VoConfigFile> CreateInstance(const VoEngineFilePath& path, const VoType* type,
                                                        std::optional<std::string>& error);
    static std::shared_ptr<VoConfigFile> CreateInstance(const std::optional<std::string>& pathText, const VoType* type,
                                                        std::optional<std::string>& error);

    // The config file cached under the GUID, or (forced, or when none is
    // cached) loaded anew and put in the cache in place of the old one.
    // Defined in VoAssetDatabase.h.
    template <class T>
    static std::shared_ptr<T> GetFromCache(const std::string& guid, bool forceReload,
                                           std::optional<std::string>& error);
    // Checks the created asset and loads it with ThrowErrors.
    static std::shared_ptr<VoConfigFile> LoadCreatedInstance(const std::shared_ptr<VoValue>& asset,
                                                             const std::string& pathText, const std::string& typeName,
                                                             const std::shared_ptr<VoConfigFile>& typedAsset,
                                                             std::optional<std::string>& error);

protected:
    VoConfigFile(const std::string& key, VoValidityChecks checks, std::string folderName);

private:
    static VoEngineFilePath ResolveGuid(const std::string& guid, std::optional<std::string>& error);

    std::string _folderName;
};

template <class T>
std::shared_ptr<T> VoConfigFile::LoadUncached(const std::string& guid, std::optional<std::string>& error) {
    const VoEngineFilePath path = ResolveGuid(guid, error);
    if (error) return nullptr;
    return CreateInstance<T>(path, error);
}

template <class T>
std::shared_ptr<T> VoConfigFile::CreateInstance(const VoEngineFilePath& path, std::optional<std::string>& error) {
    static_assert(std::is_base_of_v<VoConfigFile, T>, "T must be a config file");
    std::shared_ptr<T> asset;
    try {
        if constexpr (std::is_base_of_v<IVoSingletonClientConfigFile, T>) {
            asset = VoConfigUtils::CreateInstance<T>();
        } else {
            asset = std::make_shared<T>(path.FileName().value_or(""), path.RelativeFolders().value_or(""));
        }
    } catch (const std::exception&) {
        asset = nullptr;
    }
    return std::static_pointer_cast<T>(
        LoadCreatedInstance(asset, path.GetPath(), platform::TypeNameOf(typeid(T)), asset, error));
}
