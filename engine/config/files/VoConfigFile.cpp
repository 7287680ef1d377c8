#include "engine/config/files/VoConfigFile.h"

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/values/VoValueFactory.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/core/reflection/VoTypeRegistry.h"

#include <any>

namespace {

// The fresh instance a container's custom merge decodes into: only config
// file classes make one, through their registered parameterless creator.
std::shared_ptr<VoValue> CreateConfigFileForMerge(const VoValue& container) {
    if (dynamic_cast<const VoConfigFile*>(&container) == nullptr) return nullptr;
    const VoType* type = VoTypeRegistry::Instance().Find(typeid(container));
    if (type == nullptr) return nullptr;
    try {
        std::shared_ptr<VoValue> instance = VoValueFactory::CreateInstanceFromType(*type);
        return dynamic_cast<VoConfigFile*>(instance.get()) != nullptr ? instance : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool IsSingletonType(const VoType& type) {
    const VoType* singleton = VoTypeOf<IVoSingletonClientConfigFile>();
    return singleton != nullptr && type.IsAssignableTo(*singleton);
}

std::shared_ptr<VoConfigFile> CreateParameterless(const VoType& type) {
    try {
        return std::dynamic_pointer_cast<VoConfigFile>(VoValueFactory::CreateInstanceFromType(type));
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<VoConfigFile> CreateForFile(const VoType& type, const std::string& fileName,
                                            const std::string& folders) {
    try {
        const std::any arguments[] = {std::any(fileName), std::any(folders)};
        return type.Create(arguments).As<VoConfigFile>();
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::string TypeNameOf(const VoType* type) { return type != nullptr ? type->FullName() : std::string("[null]"); }

[[maybe_unused]] const bool installedMergeCreator = [] {
    VoConfigUtils::SetInstanceCreator(&CreateConfigFileForMerge);
    return true;
}();

}  // namespace

VoConfigFile::VoConfigFile(const std::string& key, VoValidityChecks checks, std::string folderName)
    : VoJsonFile(key, checks), _folderName(std::move(folderName)) {}

VoEngineFilePath VoConfigFile::ResolveGuid(const std::string& guid, std::optional<std::string>& error) {
    return VoAssetDatabase::GuidToAssetPath(guid, true, error);
}

std::shared_ptr<VoConfigFile> VoConfigFile::LoadCreatedInstance(const std::shared_ptr<VoValue>& asset,
                                                                const std::string& pathText,
                                                                const std::string& typeName,
                                                                const std::shared_ptr<VoConfigFile>& typedAsset,
                                                                std::optional<std::string>& error) {
    if (!asset) {
        error = "Error creating config: type=" + typeName + "; path=" + pathText;
        return nullptr;
    }
    if (!typedAsset) {
        const auto& held = *asset;
        error = "Unexpected type: " + platform::TypeNameOf(typeid(held)) + " is not assignable to " + typeName;
        return nullptr;
    }
    error.reset();
    try {
        typedAsset->LoadCombined(VoValidationMode::ThrowErrors, false);
    } catch (const std::exception& e) {
        error = std::string("File has errors: \n") + e.what();
    }
    return typedAsset;
}

std::shared_ptr<VoConfigFile> VoConfigFile::CreateInstanceFromType(const VoType* configType,
                                                                   const VoEngineFilePath& path) {
    if (!VoAssert::IsNotNull(configType, "Null config type")) return nullptr;
    if (IsSingletonType(*configType)) return CreateParameterless(*configType);
    return CreateForFile(*configType, path.FileName().value_or(""), path.RelativeFolders().value_or(""));
}

std::shared_ptr<VoConfigFile> VoConfigFile::CreateInstanceFromType(
    const VoType* configType, const std::optional<std::string>& pathRelativeToStreamingAssets) {
    if (!VoAssert::IsNotNull(configType, "Null config type")) return nullptr;
    if (!pathRelativeToStreamingAssets || IsSingletonType(*configType)) return CreateParameterless(*configType);
    const std::string& pathText = *pathRelativeToStreamingAssets;
    const std::size_t slash = pathText.find_last_of("/\\");
    const std::string fileName = slash == std::string::npos ? pathText : pathText.substr(slash + 1);
    const std::size_t dot = fileName.find_last_of('.');
    const std::string name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    const std::string folders = slash == std::string::npos
                                    ? std::string()
                                    : VoFileUtils::ConformEditorPathsToRelative(pathText.substr(0, slash));
    return CreateForFile(*configType, name, folders);
}

std::shared_ptr<VoConfigFile> VoConfigFile::LoadUncached(const std::string& guid, const VoType* type,
                                                         std::optional<std::string>& error) {
    const VoEngineFilePath path = ResolveGuid(guid, error);
    if (error) return nullptr;
    return CreateInstance(path, type, error);
}

std::shared_ptr<VoConfigFile> VoConfigFile::CreateInstance(const VoEngineFilePath& path, const VoType* type,
                                                           std::optional<std::string>& error) {
    std::shared_ptr<VoConfigFile> asset = CreateInstanceFromType(type, path);
    return LoadCreatedInstance(asset, path.GetPath(), TypeNameOf(type), asset, error);
}

std::shared_ptr<VoConfigFile> VoConfigFile::CreateInstance(const std::optional<std::string>& pathText,
                                                           const VoType* type, std::optional<std::string>& error) {
    std::shared_ptr<VoConfigFile> asset = CreateInstanceFromType(type, pathText);
    return LoadCreatedInstance(asset, pathText.value_or("[null]"), TypeNameOf(type), asset, error);
}
