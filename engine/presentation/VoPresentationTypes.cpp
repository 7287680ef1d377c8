// The presentation layer's registration list.

#include "engine/presentation/VoPresentationTypes.h"

#include <mutex>

#include "engine/config/VoConfigTypes.h"
#include "engine/config/values/VoEnumRegistration.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "engine/presentation/VoDisplayTextConfig.h"
#include "engine/presentation/VoLanguageInfo.h"
#include "engine/presentation/VoLocalizationLanguagesConfig.h"

// Enums used as config values; explicit instantiations stand at file scope.
VO_REGISTER_ENUM_VALUES(SystemLanguage);

namespace {

// Runs once per process, under the once_flag below. A type added to this layer gets its line here.
void RegisterTypes() {
    VoValueTypeList types(VoModuleNames::Engine, "Quorvalen.Engine.Presentation");
    types.Add<VoLanguageInfo, VoDictionary<VoValue>>(100).Constructor<VoValidityChecks>();
    types.Add<VoDisplayTextString, VoReadOnlyString>(126);
    types.Add<VoLocalizationLanguagesConfig, VoClientConfigFile>().Constructor<std::string, std::string>();
    types.Add<VoDisplayTextConfig, VoClientConfigFile>().Constructor<std::string, std::string>();
}

}  // namespace

// The value model goes first on every call, ahead of the flag, because the classes registered here
// build on its types.
void VoRegisterPresentationTypes() {
    VoRegisterConfigTypes();
    static std::once_flag once;
    // A second thread arriving during the first run waits until the list is complete. If
    // RegisterTypes throws, the flag stays unset and the next call tries again.
    std::call_once(once, RegisterTypes);
}
