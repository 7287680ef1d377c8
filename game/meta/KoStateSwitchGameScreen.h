#pragma once
// Every change of game screen: replaces the requesting state, hides the
// change behind a screenshot of the last frame (the screen cover) and,
// when given, a loading screen; unloads the scenes that were active when
// the switch was built, frees memory, checks the build against the game
// server's minimum build (below it the game ends in the forced-update
// screen), promotes downloaded config and player data, loads and activates
// the next screen, and starts the next state with the data it was given.
// A promotion that leaves bundles missing restarts at the splash instead.
//
//     return VoStateYield::StartState(
//         std::make_shared<KoStateSwitchGameScreen>(next, KoGameConfig::Screens()->Splash.Shared(), true), data);
//
// The cover of the last step is dropped in DoStop, so it stays up until the
// next state starts.
//
// A screen is checked before the old scenes go: a loading screen that cannot
// be shown (its file did not load, it lists no scenes, a scene does not
// resolve) is logged and left out; a next screen that cannot be shown stops
// the switch with a logged error, the old screen still up, and the reason is
// kept in LastScreenFailure for the host.

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/debug/VoScreenshot.h"
#include "engine/core/scenes/IVoGameScreen.h"
#include "engine/core/states/VoState.h"
#include "engine/core/states/VoStateYield.h"
#include "game/meta/KoFlowNeighbours.h"

class KoProgressSpot;

class KoStateSwitchGameScreen final : public VoState {
public:
    static constexpr const char* StateName = "Switch Screens";
    static constexpr const char* LogicLoopName = "KoStateSwitchGameScreen:LogicLoop";
    static constexpr const char* ScreenCoverLoopName = "Screen Cover";

    // Both capture the scenes active now; both assert the next state and screen.
    KoStateSwitchGameScreen(std::shared_ptr<VoState> nextState, std::shared_ptr<IVoGameScreen> nextScreen,
                            bool unloadUnusedAssets);
    KoStateSwitchGameScreen(std::shared_ptr<VoState> nextState, std::shared_ptr<IVoGameScreen> loadingScreen,
                            bool showLoadingScreenBeforeUnloading, std::shared_ptr<IVoGameScreen> nextScreen,
                            bool unloadUnusedAssets);
    ~KoStateSwitchGameScreen() override;

    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    void DoStop(const std::string& nextStateName) override;

    // The switch into the puzzle screen of the level; loadingScreen may be null.
    // Why the screen cannot be shown ("Config/Screens/Splash.voconfig: ..."), or
    // nothing when every scene it lists resolves.
    static std::optional<std::string> ScreenProblem(IVoGameScreen& screen);
    // The reason the last switch stopped on a screen that cannot be shown;
    // cleared when a switch starts.
    static const std::optional<std::string>& LastScreenFailure() noexcept;
    // Keeps a reason no switch could even be made (no screen to switch to),
    // or a screen that came up without what its state needs, as the last
    // failure: the game cannot go on from where it stands.
    static void NoteScreenFailure(std::string problem);

    static VoYieldRef<VoStartState> SwitchToPuzzle(const KoProgressSpot& levelSpot,
                                                   std::shared_ptr<IVoGameScreen> loadingScreen);

    // Read-only views for the flow's tests and diagnostics.
    const VoScreenshot* ScreenCover() const noexcept { return _screenCover.get(); }
    const IVoGameScreen::SceneList& ScenesToUnload() const noexcept { return _scenesToUnload; }
    const VoState* NextState() const noexcept { return _nextState.get(); }
    const IVoGameScreen* LoadingScreen() const noexcept { return _loadingScreen.get(); }
    const IVoGameScreen* NextScreen() const noexcept { return _nextScreen.get(); }
    bool ShowsLoadingScreenBeforeUnloading() const noexcept { return _showLoadingScreenBeforeUnloading; }
    bool UnloadsUnusedAssets() const noexcept { return _unloadUnusedAssets; }
    const std::any& DataFromPrevState() const noexcept { return _dataFromPrevState; }

private:
    static VoCoroutineSequence LogicLoop(VoStateRef life);
    static VoCoroutineSequence ScreenCoverLoop(VoStateRef life);

    static KoStateSwitchGameScreen* Live(const VoStateRef& life);
    // Unload unused assets only, or the complete clean first.
    static VoYieldRef<> CleanMemory(bool unloadUnusedAssetsOnly);
    static VoYieldRef<> LoadBundles(IVoGameScreen& screen);
    static VoYieldRef<> LoadScenes(IVoGameScreen& screen, bool activate);
    static VoYieldRef<> ActivateScenes(IVoGameScreen& screen);
    VoYieldRef<> UnloadScenes(const IVoGameScreen::SceneList& scenes) const;
    VoYieldRef<> ShowScreenCover();
    void TryDestroyScreenCover();

    std::shared_ptr<IVoGameScreen> _loadingScreen;
    std::shared_ptr<IVoGameScreen> _nextScreen;
    std::shared_ptr<VoState> _nextState;
    IVoGameScreen::SceneList _scenesToUnload;
    bool _showLoadingScreenBeforeUnloading = false;
    bool _unloadUnusedAssets = false;
    std::any _dataFromPrevState;
    KoThreadPriority _originalPriority = KoThreadPriority::Normal;
    std::unique_ptr<VoScreenshot> _screenCover;
};
