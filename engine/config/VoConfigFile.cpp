#include "engine/config/VoConfigFile.h"

#include "engine/config/VoAssetDatabase.h"
#include "engine/config/VoValueFactory.h"
#include "engine/core/VoTypeRegistry.h"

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
        error = "Unexpected type: " + platform::TypeNameOf(typeid(*asset)) + " is not assignable to " + typeName;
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
