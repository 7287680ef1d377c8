// The SDK layer's registration list.

#include "platform/sdk/VoSdkTypes.h"

#include <mutex>
#include <string>

#include "engine/config/VoConfigTypes.h"
#include "engine/config/values/VoEnumRegistration.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "platform/sdk/VoLocalNotification.h"

VO_REGISTER_ENUM_VALUES(SaveDataScope);

namespace {

void RegisterTypes() {
    VoValueTypeList types(VoModuleNames::Engine, "Quorvalen.Engine.Sdk");
    types.Add<VoLocalNotification, VoClientConfigFile>(148).Constructor<std::string, std::string>();
}

}  // namespace

void VoRegisterSdkTypes() {
    VoRegisterConfigTypes();
    // The first caller runs RegisterTypes while callers on other threads wait, so the list is
    // added once. If it throws, the flag stays unset and the next call tries again.
    static std::once_flag once;
    std::call_once(once, RegisterTypes);
}
