#include "engine/config/VoLocalizationConfig.h"

#include "engine/core/VoTypeRegistry.h"

VO_REGISTER_TYPE(VoLocalizationConfig, VoClientConfigFile, "Quorvalen.Engine.Config")
    .Constructor<std::string, std::string>();

VoLocalizationConfig::VoLocalizationConfig() : VoLocalizationConfig(DefaultFileName, ClientConfigFolderName) {}

VoLocalizationConfig::VoLocalizationConfig(const std::string& fileNameWithoutExtension,
                                           const std::string& relativeFolders)
    : VoClientConfigFile(fileNameWithoutExtension, VoValidityChecks::Default, relativeFolders) {}
