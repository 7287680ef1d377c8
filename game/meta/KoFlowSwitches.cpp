/*
 * Builds the state switches that lead into the map set-up, a fresh splash or the download wall,
 * each pairing a newly made state with the screen it belongs to. Building a switch does not enter
 * it; that is left to the caller. The player data supplies the map screen and the game config the
 * others, and a switch whose target screen cannot be looked up comes back as null, so callers must
 * test the result. The map and splash builders also pass the config faults they recognise to
 * NoteScreenFailure.
 */
#include "game/meta/KoFlowSwitches.h"

#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "game/assets/KoDlcManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoScreens.h"
#include "game/meta/KoScreenTransitionView.h"
#include "game/meta/KoStateDownloadWall.h"
#include "game/meta/KoStateMapSetup.h"
#include "game/meta/KoStateSplashScreen.h"
#include "game/meta/KoStateSwitchGameScreen.h"

std::shared_ptr<KoStateSwitchGameScreen> KoMakeSwitchToMapSetup(std::shared_ptr<IVoGameScreen> loadingScreen) {
    KoPlayerData* player = KoPlayerManager::Data();
    VoGameScreenAsset* mapScreen = player != nullptr ? player->GetCurrentMapScreen() : nullptr;
    if (mapScreen == nullptr) {
        VoDebug::LogError("No current map screen to switch to.");
        // A game config that lists no map screen (a downloaded layer that
        // emptied the list) leaves nowhere to go.
        const std::shared_ptr<KoGameConfig> config = player != nullptr ? KoGameConfig::Instance() : nullptr;
        // Only an empty list counts as a screen failure. If the config does list map screens and
        // the player merely has no current one, the logged error is the only trace.
        if (config != nullptr && config->MapScreens->Count() <= 0) {
            KoStateSwitchGameScreen::NoteScreenFailure("the game config lists no map screen");
        }
        return nullptr;
    }
    // The player data hands out a raw pointer. shared_from_this joins the ownership that already
    // exists, so the switch keeps the screen alive; a second shared_ptr made from the raw pointer
    // would delete it twice.
    std::shared_ptr<IVoGameScreen> next = std::dynamic_pointer_cast<VoGameScreenAsset>(mapScreen->shared_from_this());
    if (loadingScreen != nullptr) {
        return std::make_shared<KoStateSwitchGameScreen>(std::make_shared<KoStateMapSetup>(), std::move(loadingScreen),
                                                         true, std::move(next), true);
    }
    return std::make_shared<KoStateSwitchGameScreen>(std::make_shared<KoStateMapSetup>(), std::move(next), true);
}

std::shared_ptr<KoStateSwitchGameScreen> KoMakeSwitchToFreshSplash() {
    std::shared_ptr<KoScreens> screens = KoGameConfig::Screens();
    if (!VoAssert::IsNotNull(screens.get(), "The game config has no screens.")) {
        // No splash can be shown: the game cannot go on.
        const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
        // The reference is tested before its load error, so a config that names no file is told
        // apart from one whose file failed to load. If neither holds, only the assertion reports
        // the problem.
        if (config != nullptr && config->GameScreens->IsNullReference()) {
            KoStateSwitchGameScreen::NoteScreenFailure("the game config names no screens file");
        } else if (config != nullptr && config->GameScreens->LoadError()) {
            KoStateSwitchGameScreen::NoteScreenFailure(
                "the screens file could not be loaded: " +
                VoConfigLayerLoader::ErrorExcerpt(*config->GameScreens->LoadError()));
        }
        return nullptr;
    }
    return std::make_shared<KoStateSwitchGameScreen>(std::make_shared<KoStateSplashScreen>(), screens->Splash.Shared(),
                                                     true);
}

VoYieldInstruction* KoShippedMapTransitions::AnimateCurtainClosed() {
    // Without a curtain in the loaded scenes there is nothing to wait for, so a caller that yields
    // on the result goes straight on.
    if (!VoSceneManager::HasSceneView<KoScreenTransitionView>()) return VoYield::ContinueImmediately();
    return VoSceneManager::FindSceneView<KoScreenTransitionView>()->AnimateClosed().Get();
}

std::shared_ptr<VoAssetBundleInfoList> KoShippedMapTransitions::GetMissingBundles(const KoDownloadCriteria& criteria) {
    return KoDlcManager::Instance().GetMissingBundlesForDownloadCriteria(criteria);
}

std::shared_ptr<VoState> KoShippedMapTransitions::MakeSwitchToDownloadWall(const KoDownloadCriteria& criteria) {
    std::shared_ptr<KoScreens> screens = KoGameConfig::Screens();
    if (!VoAssert::IsNotNull(screens.get(), "The game config has no screens.")) return nullptr;
    auto wall = std::make_shared<KoStateDownloadWall>();
    wall->DownloadCriteria = criteria;
    return std::make_shared<KoStateSwitchGameScreen>(std::move(wall), screens->DownloadWall.Shared(), true);
}

std::shared_ptr<VoState> KoShippedMapTransitions::MakeSwitchToMapSetup() {
    std::shared_ptr<KoScreens> screens = KoGameConfig::Screens();
    // Missing screens cost only the loading screen here: the null selects the direct switch to the
    // map.
    return KoMakeSwitchToMapSetup(screens != nullptr ? screens->LoadingMapToMap.Shared() : nullptr);
}
