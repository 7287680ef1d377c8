/*
 * Names the localisation config's file: the default constructor passes the standard name and
 * folder to the other, which adds the default validity checks.
 */
#include "engine/config/VoLocalizationConfig.h"

#include "engine/core/VoTypeRegistry.h"

VoLocalizationConfig::VoLocalizationConfig() : VoLocalizationConfig(DefaultFileName, ClientConfigFolderName) {}

VoLocalizationConfig::VoLocalizationConfig(const std::string& fileNameWithoutExtension,
                                           const std::string& relativeFolders)
    : VoClientConfigFile(fileNameWithoutExtension, VoValidityChecks::Default, relativeFolders) {}
