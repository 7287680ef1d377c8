#include "app/KoHostServices.h"

#include <any>
#include <memory>
#include <string>

#include "engine/assets/VoNetwork.h"
#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/core/base/VoLockedSingleton.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoDialogScenes.h"
#include "game/dialogs/KoAccountServices.h"
#include "game/dialogs/KoConfirmDialog.h"
#include "game/dialogs/KoDialogTokens.h"
#include "game/dialogs/KoLivesDialog.h"
#include "game/dialogs/KoMapHudDialogs.h"
#include "game/dialogs/KoMapTaskDialogs.h"
#include "game/dialogs/KoRewardDialogs.h"
#include "game/dialogs/KoStartPuzzleDialog.h"
#include "game/dialogs/KoStoryDialogs.h"
#include "game/meta/KoFlowNeighbours.h"
#include "game/meta/KoFlowSwitches.h"
#include "game/meta/KoMapServices.h"
#include "game/meta/KoMetaServices.h"
#include "game/meta/KoScreenTransitionView.h"
#include "game/meta/KoStateMainMap.h"
#include "game/meta/KoStateSwitchGameScreen.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/World.h"

namespace {

class KoHostMainMapFactory final : public IKoMainMapFactory {
public:
    std::shared_ptr<VoState> MakeMainMapState(const std::any&) override { return std::make_shared<KoStateMainMap>(); }
};

// The curtain of whichever screen is loaded when it is asked for.
class KoHostCurtain final : public IKoScreenCurtain {
public:
    void Activate() override {
        if (auto view = Find()) view->Activate();
    }
    void SetClosedImmediately() override {
        if (auto view = Find()) view->SetToClosed();
    }

private:
    static std::shared_ptr<KoScreenTransitionView> Find() {
        if (!VoSceneManager::HasSceneView<KoScreenTransitionView>()) return nullptr;
        return VoSceneManager::FindSceneView<KoScreenTransitionView>();
    }
};

// The account dialogs' services as the host can give them: the game's own,
// except the log-in, which is the game flow's (the splash's too). This build
// has no social sign-in screen: its log-in fails at once, so the options
// dialog's Login shows its failure instead of waiting for a screen that
// never answers.
class KoHostAccountServices final : public KoShippedAccountServices {
public:
    bool IsAuthenticated() override { return KoFlowNeighbours::Get().IsAuthenticated(); }
    std::shared_ptr<KoBackgroundTask> Login(LoginType type, const std::string& uiTag) override {
        return KoFlowNeighbours::Get().Login(static_cast<KoLoginType>(static_cast<int>(type)), uiTag);
    }
};

class KoHostMapHub final : public IKoMapHubNeighbours {
public:
    std::shared_ptr<VoState> MakeDialog(KoHubDialog dialog) override {
        switch (dialog) {
            case KoHubDialog::StartPuzzle: return std::make_shared<KoStateStartPuzzleDialog>();
            case KoHubDialog::StartHardPuzzle:
                return std::make_shared<KoStateStartPuzzleDialog>(
                    KoDialogSceneOf(&KoDialogScenes::StartHardPuzzleDialog, "StartHardPuzzleDialog"));
            // A play tap without lives or past the last level, and a bonus the
            // record holds: without them the tap or the bonus does nothing.
            case KoHubDialog::Lives: return std::make_shared<KoStateLivesDialog>();
            case KoHubDialog::ComingSoon: return std::make_shared<KoStateComingSoonDialog>();
            case KoHubDialog::DailyBonus: return std::make_shared<KoStateDailyBonusDialog>();
            // The back key: asks whether to quit the game.
            case KoHubDialog::Confirm: return std::make_shared<KoStateConfirmDialog>();
            default: break;
        }
        if (std::shared_ptr<VoState> state = KoMapHudDialogs::MakeHubDialog(dialog)) return state;
        return KoMapTaskDialogs::MakeHubDialog(dialog);
    }
    KoHubSignal Classify(const std::any& data) override {
        if (KoIsToken(data, KoStateStartPuzzleDialog::ActionButtonPressed)) return KoHubSignal::StartPuzzleAction;
        // A level left without a life: the map opens the lives dialog first.
        if (KoPuzzleSentinels::IsOutOfLives(data)) return KoHubSignal::OutOfLives;
        // A level won with a star: the map may open the to-do list.
        if (KoIsPuzzleSentinel(data, KoPuzzleSentinels::NewStarObject)) return KoHubSignal::NewStar;
        if (KoIsToken(data, KoStateComingSoonDialog::ActionButtonPressed)) return KoHubSignal::ComingSoonAction;
        if (KoIsToken(data, KoStateDailyBonusDialog::ActionButtonPressed)) return KoHubSignal::DailyBonusAction;
        if (KoIsToken(data, KoStateDailyBonusDialog::CancelButtonPressed)) return KoHubSignal::DailyBonusCancel;
        if (KoIsToken(data, KoStateConfirmDialog::ActionButtonPressed)) return KoHubSignal::ConfirmAction;
        if (KoHubSignal signal = KoMapHudDialogs::Classify(data); signal != KoHubSignal::None) return signal;
        return KoMapTaskDialogs::Classify(data);
    }
    std::any OutOfLevelsData() override { return KoStateComingSoonDialog::OutOfLevelsObject; }
    std::shared_ptr<VoState> MakeSwitchToSplash() override { return KoMakeSwitchToFreshSplash(); }
    bool AreAdkConflictsWaitingToBeResolved() override {
        KoPlayerManager* manager = VoLockedSingleton<KoPlayerManager>::TryGetInstance();
        return manager != nullptr && manager->AreAdkConflictsWaitingToBeResolved();
    }
    bool IsAuthenticated() override { return KoFlowNeighbours::Get().IsAuthenticated(); }
    bool IsNetworkAvailable() override { return VoNetwork::Instance().IsNetworkAvailable(); }
    int AppBuildNumber() override {
        std::shared_ptr<VoAppConfig> config = VoAppConfig::Instance();
        return config ? config->BuildNumber->Value() : 0;
    }
    // The headless platform opens the game by no app link.
    std::string CurrentDeepLink() override { return {}; }
    void ClearDeepLink() override {}
    void QuitApplication() override { platform::FrameDriver::RequestQuit(); }
};

}  // namespace

void KoHostServices::Install() {
    KoMapServices::SetMainMap(std::make_shared<KoHostMainMapFactory>());
    KoMapServices::SetCurtain(std::make_shared<KoHostCurtain>());
    KoMetaServices::SetHub(std::make_shared<KoHostMapHub>());
    KoMetaServices::SetDialogs(std::make_shared<KoMapTaskDialogs>());
    KoAccountServices::Set(std::make_shared<KoHostAccountServices>());
}

void KoHostServices::TearDown() {
    VoGlobals& globals = VoGlobals::Instance();
    if (globals.Contains<KoPuzzleController>()) {
        if (std::shared_ptr<KoPuzzleController> controller = globals.Get<KoPuzzleController>()) {
            controller->KillAllMatchControllers();
            controller->Logic = nullptr;
            controller->RemoveFromGlobals();
        } else {
            globals.Remove<KoPuzzleController>();
        }
    }
    if (globals.Contains<KoGameLogic>()) globals.Remove<KoGameLogic>();
    platform::World::Reset();
}
