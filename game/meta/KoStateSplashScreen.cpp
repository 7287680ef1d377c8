/*
 * Runs the start-up tasks behind the splash screen and picks what follows them. DoStart builds a
 * root task from a minimum wait and a log-in, then starts two loops that watch it: one feeds the
 * progress bar, the other waits for completion and goes on to the failed-download path, straight
 * to the map, or to the title. From the title, one button leads to the map and the other runs a
 * second log-in that restarts the splash on success. The loops hold a reference to the state's
 * life instead of the state itself, and look the state up again after a yield before using it.
 */
#include "game/meta/KoStateSplashScreen.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>

#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/config/appconfig/VoRefreshRateAsset.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/assets/KoDlcManager.h"
#include "game/backend/KoBackEnd.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoErrorStringConfig.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoScreens.h"
#include "game/meta/KoAppSplashView.h"
#include "game/meta/KoFlowNeighbours.h"
#include "game/meta/KoFlowSwitches.h"
#include "game/meta/KoMetaServices.h"
#include "game/meta/KoScreenTransitionView.h"
#include "game/meta/KoStateSwitchGameScreen.h"
#include "platform/sdk/hlvGameReporting.h"

namespace {

// Compared by address, so its text plays no part in the check. The address is a constant, which
// makes AppSplashObject valid even during dynamic initialization.
const KoSentinel appSplashObject{"AppSplashObject"};

// Rounds down and clamps: 1500.7 ms gives 1500, 0.4 ms gives 0, and a span beyond the 32-bit range
// gives the largest value, since casting such a double would be undefined. The negated comparison
// also sends NaN to 0.
std::int32_t WholeMilliseconds(TimeSpan span) {
    const double ms = std::floor(span.TotalMilliseconds());
    if (!(ms > 0.0)) return 0;
    if (ms >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(ms);
}

bool SkipTitleDisplay() {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    return config != nullptr && config->SkipTitleDisplay->Value();
}

// why receives the lookup's error when it finds no view.
template <class T>
std::shared_ptr<T> FindViewInScreen(const std::shared_ptr<VoGameScreenAsset>& screen, std::string& why) {
    if (screen == nullptr) {
        why = "the game config has no screens";
        return nullptr;
    }
    // An exception from the lookup ends here, because DoStart carries on without a view; the
    // message is kept so that the failure note can name the cause.
    try {
        return static_cast<IVoGameScreen&>(*screen).FindSceneViewInScreen<T>();
    } catch (const std::exception& error) {
        VoDebug::LogError("{0}", error.what());
        why = error.what();
        return nullptr;
    }
}

// Why the splash has no view: the screens file's failed load (a read that
// failed after an earlier one had worked), else what keeps the splash screen
// from being shown, else the lookup's error.
std::string NoSplashViewProblem(const std::shared_ptr<KoScreens>& screens, const std::string& why) {
    std::string problem = "the splash screen shows no KoAppSplashView; ";
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    if (config != nullptr && config->GameScreens->LoadError())
        return problem + "the screens file could not be loaded: " +
               VoConfigLayerLoader::ErrorExcerpt(*config->GameScreens->LoadError());
    if (screens != nullptr) {
        if (std::optional<std::string> screen = KoStateSwitchGameScreen::ScreenProblem(*screens->Splash))
            return problem + *screen;
    }
    return problem + why;
}

}  // namespace

// ---- minimum splash time ----

KoSplashTaskFakeLoad::KoSplashTaskFakeLoad() : KoBackgroundTask(nullptr) {
    if (std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance()) {
        Timeout =
            WholeMilliseconds(config->SkipTitleDisplay->Value() ? config->MinSplashScreenWaitSkippingTitle->Value()
                                                                : config->MinSplashScreenWait->Value());
    }
    SummaryString = "Fake loading bar";
    // A wait of zero, which includes anything under one millisecond, is finished on construction
    // and so does not depend on a timer running out.
    if (Timeout == 0) SetResult(KoBackgroundTaskResult::Success());
}

// A result that is already set stays, so a timer that runs out late cannot replace it.
void KoSplashTaskFakeLoad::OnTimerTimeout() {
    // Reaching the minimum time is this task's success, not a time-out error.
    if (Result() == nullptr) SetResult(KoBackgroundTaskResult::Success());
}

// ---- the splash ----

const KoSentinel* const KoStateSplashScreen::AppSplashObject = &appSplashObject;

// The pointer form of any_cast gives null instead of throwing for empty data or another type. The
// stored type must be exactly a pointer to const KoSentinel, which is what DataToHandOn puts in.
bool KoStateSplashScreen::IsAppSplashObject(const std::any& data) {
    const auto* sentinel = std::any_cast<const KoSentinel*>(&data);
    return sentinel != nullptr && *sentinel == AppSplashObject;
}

// The result is null once the state is gone and holds good only until the next yield. The cast
// relies on the reference having been made by a KoStateSplashScreen.
KoStateSplashScreen* KoStateSplashScreen::Live(const VoStateRef& life) {
    return static_cast<KoStateSplashScreen*>(life.Get());
}

// Data from the previous state passes through unchanged; an empty value is replaced by the
// splash's own marker, so the next state always receives something.
std::any KoStateSplashScreen::DataToHandOn() const {
    return _dataFromPrevState.has_value() ? _dataFromPrevState : std::any(AppSplashObject);
}

void KoStateSplashScreen::ShowConnectButton(bool shown) {
    if (_splashView == nullptr) return;
    if (std::shared_ptr<IVoButton> connect = _splashView->ConnectButton()) {
        if (platform::SceneObject* object = connect->GetButtonSceneObject()) object->SetActive(shown);
    }
}

VoYieldInstruction* KoStateSplashScreen::DoStart(const std::string&, const std::any& dataFromPrevState) {
    _dataFromPrevState = dataFromPrevState;
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    if (config != nullptr && !config->SplashRefreshRate->IsNullReference())
        VoApplyRefreshRate(*config->SplashRefreshRate);

    std::shared_ptr<KoScreens> screens = KoGameConfig::Screens();
    std::string why;
    _splashView = FindViewInScreen<KoAppSplashView>(screens ? screens->Splash.Shared() : nullptr, why);
    // Without its view the title never comes: the game cannot go on.
    if (_splashView == nullptr) KoStateSwitchGameScreen::NoteScreenFailure(NoSplashViewProblem(screens, why));
    if (VoAssert::IsNotNull(_splashView.get(), "Splash: no KoAppSplashView in the Splash screen.")) {
        _splashView->SetController(this);
        _splashView->Activate();
        if (auto main = _splashView->MainAnimation()) main->SetToInBeginning();
        if (auto logo = _splashView->LogoParadeAnimator()) logo->SetToInBeginning();
        // Hidden until the log-in has finished, because only then does SplashLoop know whether to
        // offer it.
        ShowConnectButton(false);
    }
    if (VoSceneManager::HasSceneView<KoScreenTransitionView>()) {
        _transitionView = VoSceneManager::FindSceneView<KoScreenTransitionView>();
        _transitionView->Activate();
        _transitionView->SetToOpen();
    } else {
        VoAssert::IsTrue(false, "Splash: no KoScreenTransitionView in the loaded scenes.");
    }

    // Both dependencies run side by side, so a 2-second minimum wait next to a 5-second log-in
    // takes about 5 seconds, not 7. Without a log-in task the wait alone decides when the splash
    // is done.
    _rootTask = std::make_shared<KoBackgroundTask>();
    _rootTask->SetExecutionType(KoBackgroundTask::DependentExecution::Parallel);
    _rootTask->SummaryString = RootTaskSummary;
    _rootTask->AddDependency(std::make_shared<KoSplashTaskFakeLoad>());
    std::shared_ptr<KoBackgroundTask> login = KoFlowNeighbours::Get().Login(KoLoginType::Start, LoginTag);
    if (VoAssert::IsNotNull(login.get(), "Splash: the player manager gave no log-in task."))
        _rootTask->AddDependency(login);
    KoBackEnd::Instance().StartTask(_rootTask, nullptr);

    StartLoop(VoUpdateLoop([life = Ref()] { return ProgressBarLoop(life); }), "ProgressBarLoop", false,
              VoLoopPhase::Update);
    StartLoop(VoCoroutine([life = Ref()] { return SplashLoop(life); }), "SplashLoop", false, VoLoopPhase::Update);
    return VoYield::ContinueImmediately().Get();
}

// Runs once per update until the root task completes. Completion is read once, so the value drawn
// and the decision to stop agree, and it forces the bar to 1.0: a task that ends while its
// progress reads 0.97, or that ends in an error, still leaves the bar full.
VoYieldInstruction* KoStateSplashScreen::ProgressBarLoop(const VoStateRef& life) {
    KoStateSplashScreen* self = Live(life);
    if (self == nullptr || self->_rootTask == nullptr) return VoYield::Stop().Get();
    const bool complete = self->_rootTask->IsComplete();
    if (self->_splashView != nullptr)
        self->_splashView->SetProgress(complete ? 1.0f : static_cast<float>(self->_rootTask->GetProgress()));
    if (complete) return VoYield::Stop().Get();
    return VoYield::Continue().Get();
}

// The reference is taken by value so that the coroutine frame owns a copy; the lambda that started
// it may be gone by the time the loop continues.
VoCoroutineSequence KoStateSplashScreen::SplashLoop(VoStateRef life) {
    KoStateSplashScreen* self = Live(life);
    if (self == nullptr) co_return;
    if (self->_splashView != nullptr) {
        if (const std::shared_ptr<VoAudioClip>& sound = self->_splashView->StartupSound())
            VoSoundManager::Instance()->PlayClip(sound, 0.0f);
        if (std::shared_ptr<IKoInOutAnimator> logo = self->_splashView->LogoParadeAnimator()) {
            // Only a start that carries the app-main object plays the logo animation; any other
            // start shows its final frame at once.
            if (KoStateAppMain::IsAppMainObject(self->_dataFromPrevState)) {
                logo->SetSkipEngineFramesOnStart(LogoParadeSkipEngineFrames);
                co_yield logo->StartTransitionIn();
                if ((self = Live(life)) == nullptr) co_return;
            } else {
                logo->SetToInEnd();
            }
        }
    }

    while (self->_rootTask != nullptr && !self->_rootTask->IsComplete()) {
        co_yield VoYield::Continue();
        if ((self = Live(life)) == nullptr) co_return;
    }

    // Only a failed content download matters here; a failed social or
    // server log-in still reaches the title.
    if (self->_rootTask != nullptr) {
        std::shared_ptr<KoBackgroundTask> failed = self->_rootTask->GetFirstErrorTask();
        if (failed != nullptr && KoFlowNeighbours::Get().IsContentDownloadTask(*failed)) {
            co_yield self->OnContentDownloadFailed();
            co_return;
        }
    }

    if (KoPlayerData* player = KoPlayerManager::Data()) player->UpdateDownloadedMap();
    if (SkipTitleDisplay()) {
        co_yield self->CloseAndSwitchToMapSetup();
        co_return;
    }
    self->ShowConnectButton(!KoFlowNeighbours::Get().IsAuthenticated());
    if (self->_splashView != nullptr) {
        if (std::shared_ptr<IKoInOutAnimator> main = self->_splashView->MainAnimation()) {
            co_yield main->StartTransitionIn();
            // The state can end during the animation. Leaving here keeps the title from being
            // reported as shown in that case.
            if (Live(life) == nullptr) co_return;
        }
    }
    hlvGameReporting::logMainMenuShown();
    if (IKoMetaAnalytics* analytics = KoMetaServices::Analytics()) analytics->LogTitleScreenShown();
}

// Tries the ways on in order: an older map, the dialog, a fresh splash, and finally just stopping.
// With current adventure 3 and progress 5, the player goes on to map 3 if none of its bundles is
// missing; with both at 5 there is no older map to fall back on, so the dialog comes up.
VoYieldRef<> KoStateSplashScreen::OnContentDownloadFailed() {
    if (KoPlayerData* player = KoPlayerManager::Data()) {
        const int current = player->GetCurrentAdventureNumber();
        if (current < player->GetProgressAdventureNumber()) {
            KoDownloadCriteria criteria;
            criteria.Adventure = current;
            if (!KoFlowNeighbours::Get().HasMissingBundles(criteria)) {
                // The older map's content is present: the player keeps playing it.
                if (std::shared_ptr<KoStateSwitchGameScreen> sw = KoMakeSwitchToMapSetup(nullptr))
                    return VoStateYield::StartState(sw, DataToHandOn());
            }
        }
    }
    std::shared_ptr<VoState> dialog = KoFlowStates::NewDownloadFailedDialog();
    if (VoAssert::IsNotNull(dialog.get(), "Splash: no download-failed dialog is available.")) {
        // Pushed over the splash instead of replacing it, so closing the dialog leads to DoResume,
        // which recognizes it by name and restarts.
        return VoStateYield::PushState(dialog, AppSplashObject);
    }
    // Without the dialog its one answer, a retry, is taken at once.
    if (std::shared_ptr<KoStateSwitchGameScreen> restart = KoMakeSwitchToFreshSplash())
        return VoStateYield::StartState(restart);
    return VoYield::Stop();
}

// The switch is made before the curtain starts to close, so a failure leaves the title visible
// instead of a closed screen. The map set-up starts after the closing animation, or without one if
// there is no transition view.
VoYieldRef<> KoStateSplashScreen::CloseAndSwitchToMapSetup() {
    std::shared_ptr<KoScreens> screens = KoGameConfig::Screens();
    std::shared_ptr<KoStateSwitchGameScreen> sw =
        KoMakeSwitchToMapSetup(screens != nullptr ? screens->LoadingPuzzleToMap.Shared() : nullptr);
    // Logged: the title stays.
    if (sw == nullptr) return VoYield::ContinueImmediately();
    VoYieldRef<> close = _transitionView != nullptr ? _transitionView->AnimateClosed() : VoYield::ContinueImmediately();
    return close + VoStateYield::StartState(sw, DataToHandOn());
}

VoYieldInstruction* KoStateSplashScreen::DoProcessButtonClick(IVoButton* button) {
    // The null check on the button matters for the comparisons below: a view without a connect
    // button gives a null pointer, which a null button would otherwise match.
    if (_splashView != nullptr && button != nullptr) {
        if (button == _splashView->ConnectButton().get()) {
            StartLoop(VoCoroutine([life = Ref()] { return LoginLoop(life); }), "Login Loop", false,
                      VoLoopPhase::Update);
        } else if (button == _splashView->PlayButton().get()) {
            return CloseAndSwitchToMapSetup().Get();
        }
    }
    return VoState::DoProcessButtonClick(button);
}

// The task is started on its own, outside the root task, so the finished progress bar is not
// affected. The coroutine shares ownership of it across the yields. A failed log-in shows an error
// dialog, with built-in texts if the config has none, and leaves the title in place.
VoCoroutineSequence KoStateSplashScreen::LoginLoop(VoStateRef life) {
    std::shared_ptr<KoBackgroundTask> task = KoFlowNeighbours::Get().Login(KoLoginType::Ui, UiLoginTag);
    if (!VoAssert::IsNotNull(task.get(), "Splash: the player manager gave no log-in task.")) co_return;
    KoBackEnd::Instance().StartTask(task, nullptr);
    while (!task->IsComplete()) {
        co_yield VoYield::Continue();
        if (Live(life) == nullptr) co_return;
    }
    if (task->HasError()) {
        std::shared_ptr<KoBackgroundTask> failed = task->GetFirstErrorTask();
        VoDebug::WarnProd("Login failed - {0}", failed != nullptr && failed->Result() != nullptr
                                                    ? failed->Result()->ToString()
                                                    : std::string("[null]"));
        std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
        std::shared_ptr<KoErrorStringConfig> errors = config != nullptr ? config->ErrorStringsConfig() : nullptr;
        const std::string title = errors != nullptr ? errors->ErrorDialogTitle->ToString() : std::string("Error");
        const std::string message =
            errors != nullptr ? errors->OptionsLoginFailed->ToString() : std::string("Login failed, please try again.");
        std::shared_ptr<VoState> dialog = KoFlowStates::NewErrorDialog(title, message);
        if (VoAssert::IsNotNull(dialog.get(), "Splash: no error dialog is available."))
            co_yield VoStateYield::PushState(dialog);
        co_return;
    }
    if (IKoMetaAnalytics* analytics = KoMetaServices::Analytics()) analytics->LogPlayerAuthenticated();
    // A successful log-in goes back through a fresh splash, so the start-up log-in and its tasks
    // run again before the map opens.
    if (std::shared_ptr<KoStateSwitchGameScreen> restart = KoMakeSwitchToFreshSplash())
        co_yield VoStateYield::StartState(restart);
}

// If the restart cannot be made, the download-failed case falls through to the ordinary resume.
// The connect button is set again there, since the log-in status may have changed while another
// state was on top.
VoYieldInstruction* KoStateSplashScreen::DoResume(const std::string& previousStateName,
                                                  const std::any& dataFromPrevState) {
    if (previousStateName == DownloadFailedDialogName) {
        // The start-up log-in and download are retried from the beginning.
        if (std::shared_ptr<KoStateSwitchGameScreen> restart = KoMakeSwitchToFreshSplash())
            return VoStateYield::StartState(restart).Get();
    }
    ShowConnectButton(!KoFlowNeighbours::Get().IsAuthenticated());
    return VoState::DoResume(previousStateName, dataFromPrevState);
}
