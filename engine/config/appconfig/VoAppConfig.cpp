/*
 * Supplies the application config's default file name and folder, its readable version text and
 * the keys of its stack-trace entries.
 */
#include "engine/config/appconfig/VoAppConfig.h"

#include "engine/core/reflection/VoTypeRegistry.h"

// A level that has no text gives the empty key.
std::string VoStackTraceLogType::GetItemKey() const { return LogType->ValueAsString().value_or(std::string()); }

VoAppConfig::VoAppConfig() : VoAppConfig(SaveFileName, ClientConfigFolderName) {}

VoAppConfig::VoAppConfig(const std::string& fileNameWithoutExtension, const std::string& relativeFolders)
    : VoSingletonClientConfigFile(fileNameWithoutExtension, VoValidityChecks::Default, relativeFolders) {}

std::string VoAppConfig::GetLongBundleVersion() const {
    return BundleVersion->ToString() + " (" + std::to_string(BuildNumber->Value()) + ")";
}
