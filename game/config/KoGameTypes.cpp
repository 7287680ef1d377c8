// The game's registration list: one line per class that data can name, with
// its registered base and its place in the generated factory table.
//
// A record:      types.Add<KoConsumable, VoDictionary<>>(7);
// A config file: types.Add<KoProduct, VoClientConfigFile>(9).Constructor<std::string, std::string>();
// An enum used as a value, at file scope below the includes:
//                VO_REGISTER_ENUM_VALUES(KoGemPiece::Tag);
//   and, when the table lists its name-backed form:
//                types.Add<VoStringBackedEnum<KoGemPiece::Tag>, VoEnumBase<KoGemPiece::Tag>>(151);

#include "game/config/KoGameTypes.h"

#include "engine/assets/VoAssetTypes.h"
#include "engine/config/VoConfigTypes.h"
#include "engine/server/VoServerTypes.h"
#include "engine/config/VoGeneratedValueFactory.h"
#include "engine/config/values/VoEnumRegistration.h"
#include "engine/core/VoTypeRegistry.h"
#include "game/puzzle/KoPuzzleTypes.h"

#include <mutex>

namespace {

void RegisterTypes() {
    [[maybe_unused]] VoValueTypeList types(VoModuleNames::Game, "Quorvalen.Game.Config");
}

}  // namespace

void KoRegisterGameTypes() {
    VoRegisterConfigTypes();
    VoRegisterAssetTypes();
    VoRegisterServerTypes();
    KoRegisterPuzzleTypes();
    static std::once_flag once;
    std::call_once(once, RegisterTypes);
}
