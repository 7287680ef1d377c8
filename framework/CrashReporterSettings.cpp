#include "framework/CrashReporterSettings.h"

#include "engine/core/VoTypeRegistry.h"
#include "framework/CrashReporterSettingsData.h"
#include "framework/JiraRequests.h"

namespace Thornvale::UF {

VO_REGISTER_TYPE(CrashReporterSettings, void, "Thornvale.UF");

CrashReporterSettings::CrashReporterSettings()
    : data(CrashReporterSettingsData::Load(CrashReporterSettingsData::ProcessEnvironment())) {}

CrashReporterSettings::~CrashReporterSettings() = default;

}  // namespace Thornvale::UF
