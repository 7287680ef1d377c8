/*
 * Loads data in the initialiser list, before a subclass constructor's body runs, so a subclass may
 * already read or adjust it there.
 */
#include "framework/CrashReporterSettings.h"

#include "framework/CrashReporterSettingsData.h"
#include "framework/JiraRequests.h"

namespace Thornvale::UF {

CrashReporterSettings::CrashReporterSettings()
    : data(CrashReporterSettingsData::Load(CrashReporterSettingsData::ProcessEnvironment())) {}

CrashReporterSettings::~CrashReporterSettings() = default;

}  // namespace Thornvale::UF
