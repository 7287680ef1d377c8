#include "engine/config/VoAppConfig.h"

#include "engine/config/VoContainerTypes.h"
#include "engine/config/values/VoEnumRegistration.h"
#include "engine/core/VoTypeRegistry.h"

VO_REGISTER_ENUM_VALUES(VoLogType);
VO_REGISTER_ENUM_VALUES(VoStackTraceLevel);
[[maybe_unused]] static const bool gContainerTypesLinked = VoContainerTypesRegistered();
VO_REGISTER_TYPE(VoStackTraceLogType, VoDictionary<VoValue>, "Quorvalen.Engine.Config").Constructor<VoValidityChecks>();
VO_REGISTER_TYPE(VoAppConfig, VoClientConfigFile, "Quorvalen.Engine.Config")
    .Implements<IVoSingletonClientConfigFile>()
    .Constructor<std::string, std::string>();

std::string VoStackTraceLogType::GetItemKey() const { return LogType->ValueAsString().value_or(std::string()); }

VoAppConfig::VoAppConfig() : VoAppConfig(SaveFileName, ClientConfigFolderName) {}

VoAppConfig::VoAppConfig(const std::string& fileNameWithoutExtension, const std::string& relativeFolders)
    : VoSingletonClientConfigFile(fileNameWithoutExtension, VoValidityChecks::Default, relativeFolders) {}

std::string VoAppConfig::GetLongBundleVersion() const {
    return BundleVersion->ToString() + " (" + std::to_string(BuildNumber->Value()) + ")";
}
