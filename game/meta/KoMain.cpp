/*
 * Starts the services the game depends on, then supplies the first state and the player profiles,
 * and registers itself so that start-up can find it.
 */
#include "game/meta/KoMain.h"

#include <mutex>

#include "engine/config/files/VoPlayerData.h"
#include "engine/core/app/VoPlayer.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "game/backend/KoPlayerData.h"
#include "game/meta/KoFlowNeighbours.h"
#include "game/meta/KoMetaAnalytics.h"
#include "game/meta/KoStateAppMain.h"

KoMain::KoMain() {
    IKoFlowNeighbours& neighbours = KoFlowNeighbours::Get();
    neighbours.StartBackEnd();
    neighbours.TouchGameServer();
    KoMetaAnalytics::Bind();
}

std::shared_ptr<VoState> KoMain::CreateFirstState() { return std::make_shared<KoStateAppMain>(); }

std::unique_ptr<VoPlayer> KoMain::CreatePlayerWithId(const std::string& playerId, bool authenticated) {
    // The data type is fixed here, which is why KoPlayerManager's users can rely on game-specific
    // fields.
    return std::make_unique<VoPlayer>(playerId, authenticated, VoPlayerDataType::Of<KoPlayerData>());
}

void KoRegisterGameFlowTypes() {
    static std::once_flag once;
    // Repeated calls, even from several threads, register the class once.
    std::call_once(once, [] {
        // Start-up looks the main class up by its plain name.
        VoTypeList types(VoModuleNames::Game, "");
        types.Add<KoMain, void>().Implements<IVoMain>();
    });
}
