#pragma once
// The splash, title and download wall tests' world: the game flow world
// (shipped content, scene fixtures, recording neighbours) with a player,
// the back end's task monitor, a clock that moves only when the test moves
// it, recording analytics and recording dialogs.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/states/VoStateYield.h"
#include "game/backend/KoBackEnd.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoScreens.h"
#include "game/meta/KoAppSplashView.h"
#include "game/meta/KoMetaServices.h"
#include "game/meta/KoStateSplashScreen.h"
#include "game/meta/KoStateSwitchGameScreen.h"
#include "game/scenes/KoFixtureInOutAnimator.h"
#include "platform/native/NativeClock.h"
#include "tests/game_flow/KoGameFlowTestSupport.h"
#include "tests/game_meta/KoMetaTestSupport.h"

// A dialog that stays until the test pops it with its answer.
class KoRecordedDialog final : public VoState {
public:
    explicit KoRecordedDialog(std::string name) : VoState(name) {}
    VoYieldInstruction* DoStart(const std::string&, const std::any& data) override {
        started = data;
        return VoYield::ContinueImmediately().Get();
    }
    std::any started;
    std::string title;
    std::string message;
};

class KoSplashFixture : public KoGameFlowTest {
protected:
    // Created outside any test world: the first test's world reset then
    // drops its monitor loop, and each test steps tasks through its own.
    static void SetUpTestSuite() { KoBackEnd::Start(); }

    void SetUp() override {
        KoGameFlowTest::SetUp();
        native::NativeClock::SetManual(DateTime(2024, 1, 1, DateTimeKind::Utc).Ticks());
        VoMasterLoopRunner::Instance().StartLoop(VoUpdateLoop([] { return KoBackEnd::Instance().MonitorLoop(); }),
                                                 "Test back end");
        KoMetaServices::SetAnalytics(analytics);
        KoFlowStates::SetDownloadFailedDialogFactory([this] {
            auto dialog = std::make_shared<KoRecordedDialog>(KoStateSplashScreen::DownloadFailedDialogName);
            dialogs.push_back(dialog);
            return dialog;
        });
        KoFlowStates::SetErrorDialogFactory([this](const std::string& title, const std::string& message) {
            auto dialog = std::make_shared<KoRecordedDialog>("Error Dialog");
            dialog->title = title;
            dialog->message = message;
            dialogs.push_back(dialog);
            return dialog;
        });
    }
    void TearDown() override {
        machine.reset();
        KoBackEnd::Instance().ClearTasksForTests();
        KoFlowStates::SetDownloadFailedDialogFactory(nullptr);
        KoFlowStates::SetErrorDialogFactory(nullptr);
        KoMetaServices::Clear();
        native::NativeClock::UseSystemTime();
        KoGameFlowTest::TearDown();
    }

    // Game config values over the shipped ones, as a downloaded layer.
    void GameConfig(const std::string& members) {
        folders->Persistent("Config/PelloraConfig.voconfig", "{" + members + "}");
        VoAssetDatabase::UnloadAllAssets();
    }
    static KoPlayerData& Player() { return *KoPlayerManager::Data(); }
    static std::shared_ptr<KoScreens> Screens() { return KoGameConfig::Screens(); }

    KoStateSplashScreen* Splash() { return dynamic_cast<KoStateSplashScreen*>(Active()); }
    VoState* Active() { return machine && machine->HasActiveState() ? machine->TryPeekStateStack() : nullptr; }
    const KoStateSwitchGameScreen* Switch() { return dynamic_cast<const KoStateSwitchGameScreen*>(Active()); }
    static std::shared_ptr<KoAppSplashView> SplashView() { return VoSceneManager::FindSceneView<KoAppSplashView>(); }
    static KoFixtureInOutAnimator* Pose(const std::shared_ptr<IKoInOutAnimator>& animator) {
        return dynamic_cast<KoFixtureInOutAnimator*>(animator.get());
    }
    bool ConnectShown() {
        auto view = SplashView();
        return view && view->ConnectButton()->GetButtonSceneObject()->GetActiveSelf();
    }
    // The splash is waiting on its title: the main animation has played in.
    bool TitleShown() {
        auto view = machine && Splash() ? SplashView() : nullptr;
        return view && Pose(view->MainAnimation())->CurrentPose() == KoFixtureInOutAnimator::Pose::InEnd;
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 300) {
        for (int i = 0; i < maxFrames && !done(); ++i) platform::FrameDriver::RunFrame(1.0f / 60.0f);
        return done();
    }
    // The launch path: the first state switches into the splash.
    void Launch() {
        StartMachine(std::make_shared<KoStateAppMain>());
        ASSERT_TRUE(RunUntilActive(KoStateSplashScreen::StateName));
    }
    void Click(const std::shared_ptr<IVoButton>& button) { Active()->OnButtonClick(button); }
    // The active dialog closes with the result at the next Update.
    void PopDialog(std::any result = {}) {
        Active()->StartLoop(VoUpdateLoop([result] { return VoStateYield::PopState(result).Get(); }), "Close");
    }
    static bool IsSentinel(const std::any& data, const KoSentinel* sentinel) {
        const auto* held = std::any_cast<const KoSentinel*>(&data);
        return held != nullptr && *held == sentinel;
    }

    std::shared_ptr<RecordingMetaAnalytics> analytics = std::make_shared<RecordingMetaAnalytics>();
    std::vector<std::shared_ptr<KoRecordedDialog>> dialogs;
};
