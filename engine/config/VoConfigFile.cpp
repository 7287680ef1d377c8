#include "engine/config/VoConfigFile.h"

#include "engine/config/VoAssetDatabase.h"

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
