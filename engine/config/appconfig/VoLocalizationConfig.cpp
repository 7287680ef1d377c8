/*
 * Sets the default file name and folder of the localisation config, and passes default validity
 * checks to the base for either constructor.
 */
#include "engine/config/appconfig/VoLocalizationConfig.h"

#include "engine/core/reflection/VoTypeRegistry.h"

VoLocalizationConfig::VoLocalizationConfig() : VoLocalizationConfig(DefaultFileName, ClientConfigFolderName) {}

VoLocalizationConfig::VoLocalizationConfig(const std::string& fileNameWithoutExtension,
                                           const std::string& relativeFolders)
    : VoClientConfigFile(fileNameWithoutExtension, VoValidityChecks::Default, relativeFolders) {}
