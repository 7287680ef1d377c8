#pragma once
// Application-wide settings of the engine layer: version and build number,
// the game's main class, the default refresh rate, download and server
// time-outs and retries, the config-download list, the localisation config,
// the main audio mixer and the stack-trace level of each log level. One
// instance, read in layers from "AppConfig" in the folder "Config" on first
// use.

#include <cstdint>
#include <string>

#include "engine/config/appconfig/VoClientConfigFileAsset.h"
#include "engine/config/appconfig/VoConfigDownloads.h"
#include "engine/config/appconfig/VoLocalizationConfig.h"
#include "engine/config/appconfig/VoOrderedSet.h"
#include "engine/config/appconfig/VoRefreshRate.h"
#include "engine/config/assets/VoAssetBundleAsset.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/files/VoSingletonClientConfigFile.h"
#include "engine/config/values/VoEnum.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "engine/config/values/VoTimeSpan.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "platform/engine/AudioMixer.h"

// The message levels a stack-trace setting applies to.
VO_ENUM(VoLogType, "Quorvalen.Engine.Config", Error, Assert, Warning, Log, Exception);

// How much stack a log line carries.
VO_ENUM(VoStackTraceLevel, "Quorvalen.Engine.Config", None, ScriptOnly, Full);

// One stack-trace setting, keyed by the member name of its message level.
class VoStackTraceLogType : public VoDictionary<VoValue>, public IVoKeyedItem {
public:
    VO_FIELD(VoStringBackedEnum<VoLogType>, LogType, VoEnumType::Sequential, VoValidityChecks::Default);
    VO_FIELD(VoEnum<VoStackTraceLevel>, StackTraceLogType, VoEnumType::Sequential, VoValidityChecks::Default);

    explicit VoStackTraceLogType(VoValidityChecks checks = VoValidityChecks::Default) : VoDictionary(checks) {}

    std::string GetItemKey() const override;
};

class VoAppConfig : public VoSingletonClientConfigFile<VoAppConfig> {
public:
    static constexpr const char* SaveFileName = "AppConfig";

    VO_FIELD(VoReadOnlyString, BundleVersion, "0.0.0", VoValidityChecks::NotEmpty);
    VO_FIELD(VoReadonlyInt, BuildNumber, 0, VoValidityChecks::Positive);
    VO_FIELD(VoReadOnlyString, MainClass, VoValidityChecks::Default);
    VO_FIELD(VoClientConfigFileAsset<VoRefreshRate>, DefaultRefreshRate, VoValidityChecks::Optional);
    VO_FIELD(VoTimeSpan, DownloadRequestTimeout, TimeSpan::FromSeconds(30));
    VO_FIELD(VoTimeSpan, DownloadReadTimeout, TimeSpan::FromSeconds(30));
    VO_FIELD(VoReadonlyInt, DownloadRetries, 3);
    VO_FIELD(VoReadonlyInt, DownloadRetriesBeforeFallback, 2);
    VO_FIELD(VoReadonlyInt, MaxSimultaneousDownloads, 3);
    VO_FIELD(VoTimeSpan, DownloadGroupNoProgressTimeout, TimeSpan::FromSeconds(30));
    VO_FIELD(VoTimeSpan, ServerRequestTimeout, TimeSpan::FromSeconds(30));
    VO_FIELD(VoTimeSpan, TimeBetweenConfigFetchAttempts, TimeSpan::FromSeconds(30));
    VO_FIELD(VoTimeSpan, TimeBetweenConfigDownloadAttempts, TimeSpan::FromMinutes(5));
    VO_FIELD(VoClientConfigFileAsset<VoConfigDownloads>, ConfigDownloads, VoValidityChecks::Default);
    VO_FIELD(VoClientConfigFileAsset<VoLocalizationConfig>, LocalizationConfig, VoValidityChecks::Default);
    VO_FIELD(VoAssetBundleAsset<platform::AudioMixer>, AudioMixer, VoValidityChecks::Default);
    // One entry per message level.
    VO_FIELD(VoOrderedSet<VoStackTraceLogType>, LogStackTraceConfig, VoValidityChecks::Optional);

    VoAppConfig();
    VoAppConfig(const std::string& fileNameWithoutExtension, const std::string& relativeFolders);

    // "1.4.2 (87)": the bundle version and the build number.
    std::string GetLongBundleVersion() const;
};
