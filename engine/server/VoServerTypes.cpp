// The server layer's registration list.

#include "engine/server/VoServerTypes.h"

#include "engine/config/VoConfigTypes.h"
#include "engine/config/files/VoSingletonClientConfigFile.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "engine/server/VoServerEnvConfig.h"

#include <mutex>

namespace {

void RegisterTypes() {
    VoValueTypeList types(VoModuleNames::Engine, "Quorvalen.Engine.Server");
    types.Add<VoServerEnvConfig, VoClientConfigFile>(101).Implements<IVoSingletonClientConfigFile>();
}

}  // namespace

void VoRegisterServerTypes() {
    // Runs on each call, outside the flag, so the config types are requested before the server
    // list that refers to them.
    VoRegisterConfigTypes();
    static std::once_flag once;
    // Concurrent callers wait here until the list is registered. If RegisterTypes throws, the flag
    // stays unset and the next call tries again.
    std::call_once(once, RegisterTypes);
}
