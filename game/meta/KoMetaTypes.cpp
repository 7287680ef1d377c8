// The game flow's registration list.

#include "game/meta/KoMetaTypes.h"

#include <mutex>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoEnumRegistration.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "game/meta/KoPlacementButton.h"

VO_REGISTER_ENUM_VALUES(KoPlacementButton::ButtonLocation);
VO_REGISTER_ENUM_VALUES(KoPlacementButton::SpenderType);

namespace {

void RegisterTypes() {
    VoValueTypeList types(VoModuleNames::Game, "Quorvalen.Game.Meta");
    types.Add<KoPlacementButton, VoDictionary<>>(92);
}

}  // namespace

void KoRegisterMetaTypes() {
    static std::once_flag once;
    // Repeated calls, even from several threads, run the registration a single time. A caller that
    // arrives during the first run waits for it to finish, so the types are registered once this
    // returns.
    std::call_once(once, RegisterTypes);
}
