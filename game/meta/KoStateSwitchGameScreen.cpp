/*
 * Carries out a change of screen as one coroutine owned by the state: DoStart prepares and returns
 * at once, then LogicLoop goes through its numbered steps and pauses at each co_yield while scenes
 * load, unload or memory is cleaned. The step helpers don't wait themselves; they return chains of
 * yield instructions for the loop to yield. Since the state can be gone after a pause, the loop
 * keeps a VoStateRef and fetches the state again through Live before it next uses a member. The
 * screens passed in go through ScreenProblem before anything is unloaded.
 */
#include "game/meta/KoStateSwitchGameScreen.h"

#include <exception>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/config/appconfig/VoGameScreenConfig.h"
#include "engine/config/appconfig/VoRefreshRateAsset.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "game/assets/KoDlcManager.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoScreens.h"
#include "game/meta/KoFlowSwitches.h"
#include "game/meta/KoScreenTransitionCamera.h"
#include "game/meta/KoStateSplashScreen.h"
#include "game/puzzle/KoPuzzleController.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "platform/engine/SceneLoading.h"

namespace {

// Held outside the state so that the reason can still be read after the switch that failed is
// gone. LogicLoop and NoteScreenFailure both write it.
std::optional<std::string> gLastScreenFailure;

// One line: a parse error's excerpt of the file keeps its line breaks.
std::string OneLine(std::string text) {
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        const bool blank = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        // A blank is dropped at the start or after another blank, so "bad\r\n  key\n" has become
        // "bad key " when the loop ends, and the trimming below takes off the last space.
        if (blank && (line.empty() || line.back() == ' ')) continue;
        line += blank ? ' ' : c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Gives the first problem found as one line that starts with the config's path: a decode failure,
// then an empty scene list, then the first scene that does not resolve. The decode check comes
// first because the scene list of a half-decoded config says little about the real cause.
std::optional<std::string> ConfigProblem(VoGameScreenConfig& config) {
    const std::string path = config.MainPath().GetPath();
    const std::string name = path.empty() ? std::string("the screen") : path;
    // The config's own decode error wins; the values inside it are searched only when it has none.
    // KeyPath then names the value that failed.
    if (const VoValue* failed =
            config.DecodeException() != nullptr ? &config : VoConfigLayerLoader::FirstDecodeFailure(config)) {
        const VoDecodeError* error = failed->DecodeException();
        return name + ": " + failed->KeyPath() + ": " +
               OneLine(VoConfigLayerLoader::ErrorExcerpt(error != nullptr ? error->message : std::string()));
    }
    const int count = config.SceneCount();
    if (count <= 0) return name + ": it lists no scenes";
    for (int i = 0; i < count; ++i) {
        VoSceneAsset* reference = config.Scenes->Item(i);
        std::string why;
        try {
            // The continue below is the only way on to the next scene; every other outcome falls
            // through to the return after the catch. A null reference leaves why empty, so the
            // text ends at "scene 2 cannot be loaded" without a trailing colon.
            if (reference != nullptr && config.GetScene(i) != nullptr) {
                // A file that is no scene loads as an empty one, without the screen's views.
                if (reference->AssetPath().FileExtension() == std::string(platform::SceneLoading::SceneFileExtension))
                    continue;
                why = "File must be a engine scene";
            } else if (reference != nullptr) {
                why = reference->LoadError().value_or("");
            }
        } catch (const std::exception& error) {
            // A reference to a file that is no scene.
            why = error.what();
        }
        return name + ": scene " + std::to_string(i) + " cannot be loaded" + (why.empty() ? "" : ": " + why);
    }
    return std::nullopt;
}

}  // namespace

// Handles three kinds of screen: an asset is resolved to its config, a config is examined
// directly, and another implementation is only asked for its scenes one by one. A standard
// exception on the way is turned into the returned reason, so LogicLoop can treat it like an
// ordinary broken screen.
std::optional<std::string> KoStateSwitchGameScreen::ScreenProblem(IVoGameScreen& screen) {
    try {
        if (auto* asset = dynamic_cast<VoGameScreenAsset*>(&screen)) {
            // Tested before Value(), so that an unset reference is reported as such and not as a
            // file that failed to load.
            if (asset->IsNullReference()) return std::string("the screen reference names no file");
            std::shared_ptr<VoGameScreenConfig> config = asset->Value();
            if (config == nullptr)
                return "screen " + asset->Guid().value_or("") + ": " +
                       asset->LoadError().value_or("the file could not be loaded");
            return ConfigProblem(*config);
        }
        if (auto* config = dynamic_cast<VoGameScreenConfig*>(&screen)) return ConfigProblem(*config);
        const int count = screen.SceneCount();
        if (count <= 0) return std::string("the screen lists no scenes");
        for (int i = 0; i < count; ++i) {
            if (screen.GetScene(i) == nullptr) return "scene " + std::to_string(i) + " cannot be loaded";
        }
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

const std::optional<std::string>& KoStateSwitchGameScreen::LastScreenFailure() noexcept { return gLastScreenFailure; }

// The text is flattened to one line here, so callers can pass a message with line breaks. The next
// LogicLoop to start clears it.
void KoStateSwitchGameScreen::NoteScreenFailure(std::string problem) {
    gLastScreenFailure = OneLine(std::move(problem));
}

// Without a loading screen the "before unloading" flag is false, which makes step 2 of LogicLoop
// put up the screen cover.
KoStateSwitchGameScreen::KoStateSwitchGameScreen(std::shared_ptr<VoState> nextState,
                                                 std::shared_ptr<IVoGameScreen> nextScreen, bool unloadUnusedAssets)
    : KoStateSwitchGameScreen(std::move(nextState), nullptr, false, std::move(nextScreen), unloadUnusedAssets) {}

KoStateSwitchGameScreen::KoStateSwitchGameScreen(std::shared_ptr<VoState> nextState,
                                                 std::shared_ptr<IVoGameScreen> loadingScreen,
                                                 bool showLoadingScreenBeforeUnloading,
                                                 std::shared_ptr<IVoGameScreen> nextScreen, bool unloadUnusedAssets)
    : VoState(StateName),
      _loadingScreen(std::move(loadingScreen)),
      _nextScreen(std::move(nextScreen)),
      _nextState(std::move(nextState)),
      _showLoadingScreenBeforeUnloading(showLoadingScreenBeforeUnloading),
      _unloadUnusedAssets(unloadUnusedAssets) {
    VoAssert::IsNotNull(_nextState.get(), "Switch screens: the next state must not be null.");
    VoAssert::IsNotNull(_nextScreen.get(), "Switch screens: the next screen must not be null.");
    // Taken at construction and not in DoStart: a scene that becomes active between the two is not
    // on the list and is not unloaded by this switch. Build the switch when it is about to be
    // started.
    VoSceneManager::GetScenesByState(VoSceneState::Active, _scenesToUnload);
}

KoStateSwitchGameScreen::~KoStateSwitchGameScreen() = default;

// The cast is unchecked, so the reference must come from Ref() of this class. Null means that the
// state is gone and the calling coroutine has to end.
KoStateSwitchGameScreen* KoStateSwitchGameScreen::Live(const VoStateRef& life) {
    return static_cast<KoStateSwitchGameScreen*>(life.Get());
}

VoYieldInstruction* KoStateSwitchGameScreen::DoStart(const std::string& previousStateName,
                                                     const std::any& dataFromPrevState) {
    if (auto config = KoGameConfig::Instance()) VoApplyRefreshRate(*config->DefaultRefreshRate);
    // Must be read before the priority is raised on the next line; otherwise DoStop would put back
    // High and the raised priority would outlast the switch.
    _originalPriority = KoFlowNeighbours::BackgroundLoadingPriority();
    KoFlowNeighbours::SetBackgroundLoadingPriority(KoThreadPriority::High);
    _dataFromPrevState = dataFromPrevState;
    IKoFlowNeighbours& neighbours = KoFlowNeighbours::Get();
    // The save and the sync are asked for before the loop starts, and so before scenes are
    // unloaded and new player data can be promoted over the current data.
    neighbours.SaveCurrentPlayer();
    neighbours.TrySchedulePlayerDataSync(true, false, false);
    // The loop captures a reference to the state, not this, so a resumed loop can find out that
    // the state is gone. DoStart does not wait for it.
    StartLoop(VoCoroutine([life = Ref()] { return LogicLoop(life); }), LogicLoopName, false, VoLoopPhase::Update);
    return VoYield::ContinueImmediately().Get();
}

// Also covers a loop that ended early: whatever step it reached, the priority is restored and a
// cover still up is removed.
void KoStateSwitchGameScreen::DoStop(const std::string& nextStateName) {
    KoFlowNeighbours::SetBackgroundLoadingPriority(_originalPriority);
    TryDestroyScreenCover();
}

// ---- steps ----

VoYieldRef<> KoStateSwitchGameScreen::LoadBundles(IVoGameScreen& screen) {
    // Starting from an instruction that continues at once gives a valid chain even for an empty
    // scene list. Each later load is appended and follows the one before it.
    VoYieldRef<> chain = VoYield::ContinueImmediately();
    for (const auto& scene : screen.ToList()) chain = chain + scene->LoadAssetBundlesAsync();
    return chain;
}

// With activate false the scenes are loaded but held back until ActivateScenes runs on the same
// screen. Only the scene at index 0 can be made the active one, and only when the screen asks for
// it: three scenes then get true, false, false.
VoYieldRef<> KoStateSwitchGameScreen::LoadScenes(IVoGameScreen& screen, bool activate) {
    VoYieldRef<> chain = VoYield::ContinueImmediately();
    const bool firstActive = screen.SetFirstSceneAsActive();
    int index = 0;
    for (const auto& scene : screen.ToList()) {
        chain = chain + scene->LoadSceneAsync(activate, index == 0 && firstActive);
        ++index;
    }
    return chain;
}

VoYieldRef<> KoStateSwitchGameScreen::ActivateScenes(IVoGameScreen& screen) {
    VoYieldRef<> chain = VoYield::ContinueImmediately();
    for (const auto& scene : screen.ToList()) chain = chain + scene->ActivateAsync();
    return chain;
}

VoYieldRef<> KoStateSwitchGameScreen::UnloadScenes(const IVoGameScreen::SceneList& scenes) const {
    // This loop runs as soon as the method is called, not when the chain is yielded. The roots of
    // all the scenes go inactive together, although the unloads below follow one another.
    for (const auto& scene : scenes) scene->DeactivateRootObjects();
    VoYieldRef<> chain = VoYield::ContinueImmediately();
    for (const auto& scene : scenes) chain = chain + scene->UnloadAsync(_unloadUnusedAssets);
    return chain;
}

VoYieldRef<> KoStateSwitchGameScreen::ShowScreenCover() {
    return VoYield::WaitForLoop(VoCoroutine([life = Ref()] { return ScreenCoverLoop(life); }), ScreenCoverLoopName,
                                true);
}

VoCoroutineSequence KoStateSwitchGameScreen::ScreenCoverLoop(VoStateRef life) {
    KoStateSwitchGameScreen* self = Live(life);
    if (self == nullptr) co_return;
    // A cover still up from an earlier step is replaced, not leaked.
    self->TryDestroyScreenCover();
    self->_screenCover = std::make_unique<VoScreenshot>(false);
    // The screenshot has to be ready before it can be drawn. The state may end or the cover be
    // dropped during this wait, which is why both are tested afterwards.
    co_yield self->_screenCover->WaitForLoad();
    if ((self = Live(life)) == nullptr || self->_screenCover == nullptr) co_return;
    self->_screenCover->StartDrawToScreen();
    KoScreenTransitionCamera::SetCameraEnabled(true);
}

// Does nothing without a cover, so callers need not check first. Switching the camera off pairs
// with ScreenCoverLoop, which switches it on once the cover is drawn.
void KoStateSwitchGameScreen::TryDestroyScreenCover() {
    if (_screenCover == nullptr) return;
    _screenCover->Dispose();
    _screenCover.reset();
    KoScreenTransitionCamera::SetCameraEnabled(false);
}

// Everything before the return happens during the call itself; only the final unloading of unused
// assets is waited for when the result is yielded. It uses no member, so LogicLoop can call it
// after a pause without looking the state up first.
VoYieldRef<> KoStateSwitchGameScreen::CleanMemory(bool unloadUnusedAssetsOnly) {
    IKoFlowNeighbours& neighbours = KoFlowNeighbours::Get();
    if (!unloadUnusedAssetsOnly) {
        if (neighbours.DidPromoteBundles()) {
            neighbours.UnloadAllBundles();
        } else {
            neighbours.AutoUnloadAllBundles();
        }
        neighbours.ClearObjectPools();
        neighbours.UnloadSound();
        neighbours.UnloadAllAssets();
        neighbours.ResetCachedText();
    }
    neighbours.ResetEventSystem();
    return VoYield::WaitForAsyncOperation(platform::SceneLoading::UnloadUnusedAssets());
}

// ---- the logic loop ----

VoCoroutineSequence KoStateSwitchGameScreen::LogicLoop(VoStateRef life) {
    KoStateSwitchGameScreen* self = Live(life);
    if (self == nullptr) co_return;
    gLastScreenFailure.reset();
    // Checked while the old screen is still up: a broken loading screen is
    // left out, a broken next screen stops the switch here.
    if (self->_loadingScreen != nullptr) {
        if (std::optional<std::string> problem = ScreenProblem(*self->_loadingScreen)) {
            VoDebug::LogError("Switch screens: the loading screen cannot be shown and is left out; {0}", *problem);
            self->_loadingScreen.reset();
        }
    }
    std::optional<std::string> problem =
        self->_nextScreen != nullptr ? ScreenProblem(*self->_nextScreen) : std::optional<std::string>("no next screen");
    if (problem) {
        VoDebug::LogError("Switch screens: the next screen cannot be shown; {0}", *problem);
        gLastScreenFailure = std::move(problem);
        co_return;
    }
    // The flag alone is not enough: a loading screen with a problem was reset above, and step 1
    // dereferences the pointer.
    const bool early = self->_showLoadingScreenBeforeUnloading && self->_loadingScreen != nullptr;

    // 1. The loading screen before the old scenes go.
    if (early) {
        co_yield LoadBundles(*self->_loadingScreen);
        if ((self = Live(life)) == nullptr) co_return;
        co_yield LoadScenes(*self->_loadingScreen, true);
        if ((self = Live(life)) == nullptr) co_return;
        self->TryDestroyScreenCover();
    }

    // 2. The old scenes, under a cover when no loading screen hides them.
    if (!self->_showLoadingScreenBeforeUnloading) {
        // The cover must be up before UnloadScenes is called, since that call hides the old scenes
        // at once.
        co_yield self->ShowScreenCover();
        if ((self = Live(life)) == nullptr) co_return;
    }
    co_yield self->UnloadScenes(self->_scenesToUnload);

    // 3, 4. A complete clean, then a collection and one frame.
    co_yield CleanMemory(false);
    KoFlowNeighbours::Get().CollectGarbage();
    co_yield VoYield::Continue();
    if ((self = Live(life)) == nullptr) co_return;

    // 5. The build check.
    IKoFlowNeighbours& neighbours = KoFlowNeighbours::Get();
    const int minBuild = neighbours.MinBuildNumber();
    std::shared_ptr<VoAppConfig> appConfig = VoAppConfig::Instance();
    // Without an app config the build counts as 0, so a minimum of 120 forces the update. A build
    // equal to the minimum passes: 120 < 120 is false.
    const int buildNumber = appConfig ? appConfig->BuildNumber->Value() : 0;
    const bool forcedUpdate = buildNumber < minBuild;

    // Local owners, so that the forced update can replace the target without changing the members,
    // and so that the screen outlives the pauses below even if the state does not.
    std::shared_ptr<IVoGameScreen> screen = self->_nextScreen;
    std::shared_ptr<VoState> nextState = self->_nextState;
    bool promoted = false;
    if (forcedUpdate) {
        // 13. The forced-update screen; nothing is promoted on this path.
        std::shared_ptr<KoScreens> screens = KoGameConfig::Screens();
        screen = screens != nullptr ? std::shared_ptr<IVoGameScreen>(screens->ForcedUpdate.Shared()) : nullptr;
        if (!VoAssert::IsNotNull(screen.get(), "Switch screens: the game config has no screens.")) co_return;
        if (std::optional<std::string> problem = ScreenProblem(*screen)) {
            VoDebug::LogError("Switch screens: the forced-update screen cannot be shown; {0}", *problem);
            gLastScreenFailure = std::move(problem);
            co_return;
        }
        nextState = KoFlowStates::NewForcedUpdate();
        VoAssert::IsNotNull(nextState.get(), "Switch screens: no forced-update state is available.");
    } else if (neighbours.IsConfigReadyForPromotion()) {
        // 6. Downloaded config.
        neighbours.PromotePendingConfig();
        promoted = true;
    }

    // 7. The loading screen, when it was not shown before the unload.
    if (self->_loadingScreen != nullptr && !self->_showLoadingScreenBeforeUnloading) {
        // Comes after the promotion above, so the loading screen is loaded with the promoted
        // config in place. The cover from step 2 stays until this screen is active.
        co_yield LoadBundles(*self->_loadingScreen);
        if ((self = Live(life)) == nullptr) co_return;
        co_yield LoadScenes(*self->_loadingScreen, true);
        if ((self = Live(life)) == nullptr) co_return;
        self->TryDestroyScreenCover();
    }

    // 8, 9. The next screen: loaded held back, activated under a cover of the loading screen.
    co_yield LoadBundles(*screen);
    co_yield LoadScenes(*screen, false);
    if ((self = Live(life)) == nullptr) co_return;
    if (self->_loadingScreen != nullptr) {
        // This is a fresh picture, now of the loading screen, since the first cover went when that
        // screen came up. Without a loading screen the cover from step 2 is still there and needs
        // no replacement.
        co_yield self->ShowScreenCover();
        if ((self = Live(life)) == nullptr) co_return;
    }
    co_yield ActivateScenes(*screen);
    if ((self = Live(life)) == nullptr) co_return;

    // 10. The loading screen goes.
    if (self->_loadingScreen != nullptr) {
        co_yield self->UnloadScenes(self->_loadingScreen->ToList());
        if ((self = Live(life)) == nullptr) co_return;
    }

    // 11. Unused assets, a collection and one frame.
    co_yield CleanMemory(true);
    KoFlowNeighbours::Get().CollectGarbage();
    co_yield VoYield::Continue();
    if ((self = Live(life)) == nullptr) co_return;

    // The forced-update state gets no data, and this path leaves before player data is promoted.
    if (forcedUpdate) {
        co_yield VoStateYield::StartState(nextState);
        co_return;
    }

    // 12. Player data, then the restart when promoted content is missing.
    IKoFlowNeighbours& after = KoFlowNeighbours::Get();
    // Only ever sets the flag: a config promoted in step 6 still leads to the bundle check when
    // there is no player data to promote.
    if (after.TryPromotePlayerData(false)) promoted = true;
    if (promoted) {
        KoDownloadCriteria criteria;
        // Read after the player data promotion, so the bundles are checked for the adventure the
        // promoted progress stands at, not the earlier one.
        criteria.Adventure = after.ProgressAdventureNumber();
        criteria.BuildNumber = buildNumber;
        if (after.HasMissingBundles(criteria)) {
            // Without screens (logged) the switch goes on to its own next state.
            if (std::shared_ptr<KoStateSwitchGameScreen> restart = KoMakeSwitchToFreshSplash()) {
                co_yield VoStateYield::StartState(restart);
                co_return;
            }
        }
    }
    co_yield VoStateYield::StartState(self->_nextState, self->_dataFromPrevState);
}

// ---- the puzzle ----

VoYieldRef<VoStartState> KoStateSwitchGameScreen::SwitchToPuzzle(const KoProgressSpot& levelSpot,
                                                                 std::shared_ptr<IVoGameScreen> loadingScreen) {
    IKoFlowNeighbours& neighbours = KoFlowNeighbours::Get();
    neighbours.ClearSoundFollowTransform();
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    std::shared_ptr<KoConfigLevel> level = levelSpot.GetConfigLevel();
    // A missing level or config counts as not hard, so the ordinary puzzle screen is chosen.
    const bool hard =
        level != nullptr && config != nullptr && level->IsHardLevel(config->UseHardLevelSettings->Value());
    std::shared_ptr<KoScreens> screens = KoGameConfig::Screens();
    // Logged; the caller stays where it is.
    if (!VoAssert::IsNotNull(screens.get(), "Switch to puzzle: the game config has no screens.")) return nullptr;
    std::shared_ptr<IVoGameScreen> next = hard ? std::shared_ptr<IVoGameScreen>(screens->PuzzleHard.Shared())
                                               : std::shared_ptr<IVoGameScreen>(screens->Puzzle.Shared());
    VoGlobals& globals = VoGlobals::Instance();
    // An earlier puzzle's controller must be gone before the new puzzle starts. Its match
    // controllers are killed while it can still be reached through the globals, then it is
    // removed. This comes after the screens check, so the early return leaves it registered.
    if (globals.Contains<KoPuzzleController>()) {
        if (std::shared_ptr<KoPuzzleController> controller = globals.Get<KoPuzzleController>())
            neighbours.KillAllMatchControllers(*controller);
        globals.Remove<KoPuzzleController>();
    }
    std::shared_ptr<VoState> nextState = KoFlowStates::NewIntroducingPuzzle();
    std::shared_ptr<KoStateSwitchGameScreen> sw =
        loadingScreen != nullptr
            ? std::make_shared<KoStateSwitchGameScreen>(nextState, std::move(loadingScreen), true, next, true)
            : std::make_shared<KoStateSwitchGameScreen>(nextState, next, true);
    // The spot travels as the start data: DoStart stores it and the last line of LogicLoop hands
    // it to the next state.
    return VoStateYield::StartState(sw, levelSpot);
}
