// The asset layer's registration list.

#include "engine/assets/VoAssetTypes.h"

#include "engine/assets/VoAssetBundleInfo.h"
#include "engine/assets/VoAssetBundlesClientConfig.h"
#include "engine/config/VoConfigTypes.h"
#include "engine/config/files/VoSingletonClientConfigFile.h"
#include "engine/config/values/VoEnumRegistration.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/core/reflection/VoTypeRegistry.h"

#include <mutex>

// Enums used as config values; explicit instantiations stand at file scope.
VO_REGISTER_ENUM_VALUES(VoAssetBundleHints);

namespace {

void RegisterTypes() {
    VoValueTypeList types(VoModuleNames::Engine, "Quorvalen.Engine.Assets");
    types.Add<VoAssetBundleInfo, VoDictionary<VoValue>>(97).Constructor<VoValidityChecks>();
    types.Add<VoAssetBundlesClientConfig::VoAssetBundleDict, VoDictionary<VoAssetBundleInfo>>(99)
        .Constructor<VoValidityChecks>();
    types.Add<VoAssetBundlesClientConfig, VoClientConfigFile>(98).Implements<IVoSingletonClientConfigFile>();
}

}  // namespace

void VoRegisterAssetTypes() {
    // Stands outside the once guard, so it is entered on each call. The asset classes below name
    // value model classes as their bases, which is why those go first.
    VoRegisterConfigTypes();
    static std::once_flag once;
    // Callers that arrive during the first run wait until it ends. If RegisterTypes throws, the
    // flag stays unset and the next call tries again.
    std::call_once(once, RegisterTypes);
}
