#include "engine/config/files/VoClientConfigFile.h"

#include "engine/config/files/VoAssetDatabase.h"

VoClientConfigFile::VoClientConfigFile(const std::string& fileNameWithoutExtension, const std::string& relativeFolders)
    : VoClientConfigFile(fileNameWithoutExtension, VoValidityChecks::Default, relativeFolders) {}

VoClientConfigFile::VoClientConfigFile(const std::string& fileNameWithoutExtension, VoValidityChecks checks,
                                       const std::string& relativeFolders)
    : VoConfigFile(fileNameWithoutExtension, checks, relativeFolders),
      _paths(VoClientConfigPaths::Create(fileNameWithoutExtension, relativeFolders,
                                         VoAssetDatabase::FileNameToGuid(fileNameWithoutExtension))),
      _testFolderName(relativeFolders + VoConfigLayerLoader::TestFolderSuffix) {}

VoEngineFilePath VoClientConfigFile::CreateDownloadedFilePath(const std::string& guid) {
    return VoConfigLayerLoader::CreateDownloadedFilePath(guid);
}

VoEngineFilePath VoClientConfigFile::TestPath() const {
    return VoEngineFilePath(VoEngineFolderTypes::PersistentDataPath, _testFolderName, _paths.AppBundlePath.FileName(),
                            std::string(FileExtension));
}

void VoClientConfigFile::LoadRaw(bool verbose) {
    VoClientConfigPaths paths = _paths;
    paths.TestPath = TestPath();
    // The variants follow the table as it is now, not as it was when the
    // paths were built.
    if (const auto& name = paths.AppBundlePath.FileName()) paths.Guid = VoAssetDatabase::FileNameToGuid(*name);
    VoConfigLayerLoader::LoadOptions options;
    options.cacheJsonNode = CacheJsonNode();
    options.isABTestManager = dynamic_cast<const IVoABTestManager*>(this) != nullptr;
    options.verbose = verbose;
    options.origins = &_layers;
    VoConfigLayerLoader::LoadRaw(*this, paths, options);
}

const VoConfigLayerOrigin* VoClientConfigFile::LayerThatSet(const std::string& key) const {
    for (auto layer = _layers.rbegin(); layer != _layers.rend(); ++layer) {
        if (layer->Sets(key)) return &*layer;
    }
    return nullptr;
}

void VoClientConfigFile::LoadCombined(VoValidationMode validationMode, bool verbose) {
    LoadRaw(verbose);
    Validate(validationMode, false);
}
