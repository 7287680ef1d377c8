#pragma once
// The splash and title: plays the logo parade and the progress bar while the
// start-up work (the player manager's log-in with its content download, and
// a minimum splash time) runs as one background task, then shows the title
// (Play, and Connect for a guest) or, when the config skips the title, goes
// straight on to the map set-up. A failed content download leads to the
// older map when its content is present, else to the download-failed
// dialog, whose answer restarts the splash.
//
//     return VoStateYield::StartState(std::make_shared<KoStateSwitchGameScreen>(
//         std::make_shared<KoStateSplashScreen>(), KoGameConfig::Screens()->Splash.Shared(), true));

#include <any>
#include <memory>
#include <string>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/states/VoState.h"
#include "game/backend/KoBackgroundTask.h"
#include "game/meta/KoStateAppMain.h"

class KoAppSplashView;
class KoScreenTransitionView;
class KoStateSwitchGameScreen;

// The minimum splash time: completes with success when its time-out elapses.
class KoSplashTaskFakeLoad final : public KoBackgroundTask {
public:
    // The time-out is the minimum splash time of the game config; with 0 the
    // task is complete before it starts.
    KoSplashTaskFakeLoad();
    void OnTimerTimeout() override;
};

class KoStateSplashScreen final : public VoState {
public:
    static constexpr const char* StateName = "Splash Screen";
    static constexpr const char* RootTaskSummary = "Startup tasks (during splash)";
    static constexpr const char* LoginTag = "Splash";
    static constexpr const char* UiLoginTag = "Options";
    static constexpr const char* DownloadFailedDialogName = "Download Failed Dialog";
    static constexpr int LogoParadeSkipEngineFrames = 5;

    // The data handed on when the splash itself has none.
    static const KoSentinel* const AppSplashObject;
    static bool IsAppSplashObject(const std::any& data);

    KoStateSplashScreen() : VoState(StateName) {}

    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    const std::any& DataFromPrevState() const noexcept { return _dataFromPrevState; }
    const std::shared_ptr<KoBackgroundTask>& RootTask() const noexcept { return _rootTask; }
    void Log(const std::string&) {}

private:
    static KoStateSplashScreen* Live(const VoStateRef& life);
    static VoYieldInstruction* ProgressBarLoop(const VoStateRef& life);
    static VoCoroutineSequence SplashLoop(VoStateRef life);
    static VoCoroutineSequence LoginLoop(VoStateRef life);

    // The curtain closes, then the switch into the map set-up behind the
    // puzzle-to-map loading screen, with this splash's data.
    VoYieldRef<> CloseAndSwitchToMapSetup();
    VoYieldRef<> OnContentDownloadFailed();
    std::any DataToHandOn() const;
    void ShowConnectButton(bool shown);

    std::any _dataFromPrevState;
    std::shared_ptr<KoBackgroundTask> _rootTask;
    std::shared_ptr<KoAppSplashView> _splashView;
    std::shared_ptr<KoScreenTransitionView> _transitionView;
};
