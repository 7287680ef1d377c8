/*
 * Lists the gem content classes with the type registry, pairing each with its registered base and
 * its factory table place. The exported function runs the file-local list through a once flag, so
 * a repeated call adds nothing twice.
 */
#include "game/config/KoGemContentTypes.h"

#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "game/config/KoConfigFilter.h"
#include "game/config/KoConfigFilterNode.h"
#include "game/config/KoConfigGem.h"
#include "game/config/KoConfigGemGroup.h"
#include "game/config/KoConfigGemMix.h"
#include "game/config/KoConfigPattern.h"
#include "game/config/KoConfigSquareWithZ.h"
#include "game/config/KoMixNameValue.h"

#include <mutex>

namespace {

void RegisterTypes() {
    VoValueTypeList types(VoModuleNames::Game, "Quorvalen.Game.Config");
    // The number is the class's place in the generated table, so a new entry needs an unused one:
    // 58, skipped here, belongs to KoConfigLevel in the level list.
    types.Add<KoConfigFilter, VoDictionary<>>(50).Constructor<VoValidityChecks>();
    types.Add<KoConfigFilterNode, VoDictionary<>>(51);
    types.Add<KoConfigGemGroup, VoDictionary<>>(52).Constructor<VoValidityChecks>();
    types.Add<KoConfigGemMix, VoDictionary<>>(53);
    types.Add<KoConfigGemMixElement, VoDictionary<>>(54);
    types.Add<KoConfigGemPiece, VoDictionary<>>(55).Constructor<VoValidityChecks>();
    types.Add<KoPieceMixName, VoString>(57);
    types.Add<KoConfigSquareWithZ, VoDictionary<>>(59);
    types.Add<KoMonospaceString, VoString>(60);
    types.Add<KoConfigPattern, VoDictionary<>>(61);
    types.Add<VoList<KoConfigSquareWithZ>, VoListBase>(152);
}

}  // namespace

void KoRegisterGemContentTypes() {
    static std::once_flag once;
    std::call_once(once, RegisterTypes);
}
