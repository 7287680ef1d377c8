// The framework's registration list.

#include "framework/FrameworkTypes.h"

#include <mutex>

#include "engine/config/VoConfigTypes.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "framework/CrashReporter.h"
#include "framework/CrashReporterSettings.h"
#include "framework/game/KoCrashReporterSettings.h"

namespace Thornvale::UF {

namespace {

// The classes live in a C++ namespace, so each line names the registry
// namespace and the short name itself.
void RegisterTypes() {
    VoRegisterType<CrashReporter, void>(VoModuleNames::Engine, "Thornvale.UF", "CrashReporter");
    VoRegisterType<CrashReporterSettings, void>(VoModuleNames::Engine, "Thornvale.UF", "CrashReporterSettings");
    // The one concrete settings class, which CrashReporterSettings::Instance creates.
    VoRegisterType<KoCrashReporterSettings, CrashReporterSettings>(VoModuleNames::Game, "", "KoCrashReporterSettings");
}

}  // namespace

void RegisterFrameworkTypes() {
    VoRegisterConfigTypes();
    static std::once_flag once;
    std::call_once(once, RegisterTypes);
}

}  // namespace Thornvale::UF
