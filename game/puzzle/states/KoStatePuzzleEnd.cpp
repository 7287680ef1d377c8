/*
 * Shuts a level down in a fixed order and hands over to the map. DoStart locks the three puzzle
 * views, dismantles the controller and the game logic, and only then starts the exit animations,
 * whose waits are chained in front of the screen switch. The data from the previous state is read
 * once, to mark an abandoned level, and is then forwarded unchanged.
 */
#include "game/puzzle/states/KoStatePuzzleEnd.h"

#include <memory>

#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/core/states/VoStateYield.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoScreens.h"
#include "game/meta/KoScreenTransitionView.h"
#include "game/meta/KoStateMapSetup.h"
#include "game/meta/KoStateSwitchGameScreen.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/SceneObject.h"

namespace {

// A null asset stays null, so callers can test the result. Otherwise the asset has to be owned by
// a shared pointer already, because shared_from_this throws if it is not; the cast brings its
// result back to the asset's own type.
std::shared_ptr<IVoGameScreen> Shared(VoGameScreenAsset* screen) {
    if (screen == nullptr) return nullptr;
    return std::static_pointer_cast<VoGameScreenAsset>(screen->shared_from_this());
}

// The player's map; the first map screen when the player has none.
std::shared_ptr<IVoGameScreen> MapScreen() {
    if (KoPlayerData* player = KoPlayerManager::Data())
        if (auto screen = Shared(player->GetCurrentMapScreen())) return screen;
    VoDebug::LogError("KoStatePuzzleEnd - the player has no current map screen; the first one is used");
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    if (!config || config->MapScreens->Count() == 0) return nullptr;
    return Shared(config->MapScreens->Item(0));
}

}  // namespace

KoStatePuzzleEnd::KoStatePuzzleEnd() : VoState(StateName) {}

VoYieldInstruction* KoStatePuzzleEnd::DoStart(const std::string&, const std::any& dataFromPrevState) {
    auto hud = VoSceneManager::FindSceneView<KoPuzzleHudView>();
    auto board = VoSceneManager::FindSceneView<KoBoardView>();
    auto reels = VoSceneManager::FindSceneView<KoReelView>();
    auto curtain = VoSceneManager::FindSceneView<KoScreenTransitionView>();
    hud->DisableButtons();
    board->DisableButtons();
    reels->DisableButtons();

    // The controller goes first: its match controllers may still replay the last move.
    VoGlobals& globals = VoGlobals::Instance();
    // This shared pointer keeps the controller alive through the teardown: after it has left the
    // globals, its scene object still has to be found and destroyed. Clearing Logic makes a later
    // KoStatePuzzleBase::Logic call throw instead of reaching rules that are gone.
    std::shared_ptr<KoPuzzleController> controller = globals.Get<KoPuzzleController>();
    controller->KillAllMatchControllers();
    controller->Logic = nullptr;
    controller->RemoveFromGlobals();
    if (platform::SceneObject* object = controller->GetSceneObject()) platform::Destroy(object);
    if (globals.Contains<KoGameLogic>()) globals.Remove<KoGameLogic>();

    VoAssetDatabase::UnloadAllAssetsOfType<KoConfigLevel>();

    // Set rather than inverted: a flag the loading screen never cleared
    // would otherwise be cleared by the next abandonment.
    if (KoIsPuzzleSentinel(dataFromPrevState, KoPuzzleSentinels::LevelQuit))
        if (KoPlayerData* player = KoPlayerManager::Data(); player != nullptr && !player->GetPuzzleAbandoned())
            player->TogglePuzzleAbandoned();

    // All three animations are started here, before one of them is waited for, so they overlap.
    // The sum below holds the next state back until each has ended.
    VoYieldRef<> hudOut = hud->StartOutTransition();
    VoYieldRef<> boardOut = board->StartOutTransition();
    VoYieldRef<> closed = curtain->AnimateClosed();

    std::shared_ptr<KoScreens> screens = KoGameConfig::Screens();
    std::shared_ptr<IVoGameScreen> loading = screens ? screens->LoadingPuzzleToMap.Shared() : nullptr;
    auto next = std::make_shared<KoStateSwitchGameScreen>(std::make_shared<KoStateMapSetup>(), loading, true,
                                                          MapScreen(), true);
    return VoYield::ContinueImmediately() + hudOut + boardOut + closed +
           VoStateYield::StartState(std::move(next), dataFromPrevState);
}
