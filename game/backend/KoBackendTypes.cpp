// The game backend's registration list: one line per class that data can
// name, with its registered base and its place in the generated factory
// table.

#include "game/backend/KoBackendTypes.h"

#include "engine/config/appconfig/VoClientConfigFileAsset.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/files/VoConfigFile.h"
#include "engine/config/values/VoEnumRegistration.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "game/backend/KoGameServer.h"
#include "game/backend/KoGameServerRecords.h"
#include "game/backend/KoInstallDate.h"
#include "game/backend/KoMilestones.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoProduct.h"
#include "game/backend/KoPromoCodeManager.h"
#include "game/backend/KoPurchase.h"
#include "game/backend/KoServerSettingsConfig.h"

#include <mutex>
#include <string>

VO_REGISTER_ENUM_VALUES(KoPurchase::PurchaseStatusCode);
VO_REGISTER_ENUM_VALUES(KoPromoCodeManager::PromoErrorCode);
VO_REGISTER_ENUM_VALUES(KoPlayerData::KoEventState::KoEventStatus);
VO_REGISTER_ENUM_VALUES(VoSyncAction);
VO_REGISTER_ENUM_VALUES(LumoErrorCode);
VO_REGISTER_ENUM_VALUES(KoGsResponseData::GameServerErrorCode);
VO_REGISTER_ENUM_VALUES(KoGsState);

namespace {

void RegisterTypes() {
    VoValueTypeList types(VoModuleNames::Game, "Quorvalen.Game.Backend");

    // Products and server timings
    types.Add<KoProduct, VoClientConfigFile>(9).Constructor<std::string, std::string>();
    types.Add<KoServerSettingsConfig, VoClientConfigFile>(10).Constructor<std::string, std::string>();
    types.AddToTable<VoClientConfigFileAsset<KoProduct>>(154);

    // Player record and its flag sets
    types.Add<KoInstallDate, VoDateTime>(63);
    types.Add<KoMilestones, VoDictionaryBase>(72);
    types.Add<KoPlayerData, VoConfigFile>(73).Constructor<std::string, std::string>();
    types.Add<KoPlayerData::KoEventState, VoDictionary<>>(74);

    // Game-server records the sync makes by type
    types.Add<KoGsSyncRequestData, VoClientConfigFile>(8);
}

}  // namespace

void KoRegisterBackendTypes() {
    static std::once_flag once;
    std::call_once(once, RegisterTypes);
}
