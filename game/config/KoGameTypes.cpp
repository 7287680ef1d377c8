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
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoEnumRegistration.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "engine/presentation/VoPresentationTypes.h"
#include "engine/server/VoServerTypes.h"
#include "game/backend/KoBackendTypes.h"
#include "game/config/KoBannedWords.h"
#include "game/config/KoConfigPointInt2d.h"
#include "game/config/KoConsumable.h"
#include "game/config/KoContinueLevel.h"
#include "game/config/KoDialogScenes.h"
#include "game/config/KoErrorStringConfig.h"
#include "game/config/KoEventPayloadTypes.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoGemContentTypes.h"
#include "game/config/KoLevelAdjustmentTable.h"
#include "game/config/KoLevelContentTypes.h"
#include "game/config/KoMetaContentTypes.h"
#include "game/config/KoScreens.h"
#include "game/config/KoServerLockedContent.h"
#include "game/config/KoStarCostOverrides.h"
#include "game/puzzle/KoPuzzleTypes.h"
#include "game/puzzle/views/KoPuzzleViewTypes.h"

#include <mutex>
#include <string>

// Consumables, continue offers, small game tables, grid points, move adjustments, screens
VO_REGISTER_ENUM_VALUES(ConsumableType);

namespace {

void RegisterTypes() {
    VoValueTypeList types(VoModuleNames::Game, "Quorvalen.Game.Config");

    // Consumables, continue offers, small game tables, grid points, move adjustments, screens
    types.Add<KoConsumable, VoDictionary<>>(7);
    types.Add<KoConfigPointInt2d, VoDictionary<>>(21).Constructor<VoValidityChecks>();
    types.Add<KoBannedWords, VoClientConfigFile>(64).Constructor<std::string, std::string>();
    types.Add<KoContinueLevel, VoDictionary<>>(65);
    types.Add<KoDialogScenes, VoClientConfigFile>(66).Constructor<std::string, std::string>();
    types.Add<KoErrorStringConfig, VoClientConfigFile>(67)
        .Constructor<VoValidityChecks>()
        .Constructor<std::string, std::string>();
    types.Add<KoLevelAdjustmentRange, VoDictionary<>>(70);
    types.Add<VoList<KoLevelAdjustmentRange>, VoListBase>();
    types.Add<KoLevelAdjustmentTable, VoList<KoLevelAdjustmentRange>>(71);
    types.Add<KoScreens, VoClientConfigFile>(75).Constructor<std::string, std::string>();
    types.Add<KoServerLockedContent, VoClientConfigFile>(76).Constructor<std::string, std::string>().Method(
        "InjectDelegate", &KoServerLockedContent::InjectDelegate);
    types.Add<KoStarCostOverrides, VoClientConfigFile>(77).Constructor<std::string, std::string>().Method(
        "InjectDelegate", &KoStarCostOverrides::InjectDelegate);
    types.Add<VoList<KoConsumable>, VoListBase>(158);
    types.Add<VoStringBackedEnum<ConsumableType>, VoEnumBase<ConsumableType>>(164);

    // Game config
    types.Add<KoGameConfig, VoClientConfigFile>(69).Constructor<std::string, std::string>();
}

}  // namespace

void KoRegisterGameTypes() {
    VoRegisterConfigTypes();
    VoRegisterAssetTypes();
    VoRegisterServerTypes();
    VoRegisterPresentationTypes();
    KoRegisterBackendTypes();
    KoRegisterPuzzleTypes();
    KoRegisterGemContentTypes();
    KoRegisterPuzzleViewTypes();
    KoRegisterEventPayloadTypes();
    KoRegisterLevelContentTypes();
    KoRegisterMetaContentTypes();
    static std::once_flag once;
    std::call_once(once, RegisterTypes);
}
