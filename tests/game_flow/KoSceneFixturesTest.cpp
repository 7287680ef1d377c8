// The scene fixtures: one per scene the game config names, each with the
// views its states look up, the curtain and its camera, and the scripted
// player's button presses on the virtual clock.

#include <gtest/gtest.h>

#include "engine/core/scenes/VoSceneManager.h"
#include "game/config/KoAdventureData.h"
#include "game/config/KoConfigCollectableRelics.h"
#include "game/config/KoConfigRelicData.h"
#include "game/config/KoDialogScenes.h"
#include "game/config/KoGameConfig.h"
#include "game/meta/KoEventTimers.h"
#include "game/meta/KoMapCamera.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoPlacementButtonTimersUpdater.h"
#include "game/meta/KoScreenTransitionCamera.h"
#include "game/meta/KoScreenTransitionView.h"
#include "game/meta/KoTask.h"
#include "game/meta/KoTaskManager.h"
#include "game/scenes/KoFixtureInOutAnimator.h"
#include "game/scenes/KoMapFixtures.h"
#include "game/scenes/KoPuzzleSceneFixtures.h"
#include "game/scenes/KoSceneButton.h"
#include "game/scenes/KoScriptedPlayer.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Texture2D.h"
#include "tests/game_flow/KoGameFlowTestSupport.h"

namespace {

class KoSceneFixturesTest : public KoGameFlowTest {
protected:
    std::shared_ptr<VoScene> Activate(const std::string& fixture) {
        const KoSceneFixtureInfo* info = KoSceneFixtures::Find(fixture);
        EXPECT_NE(info, nullptr) << fixture;
        if (info == nullptr) return nullptr;
        auto scene = VoSceneManager::Get(info->Path);
        Await(scene->LoadAssetBundlesSync());
        Await(scene->LoadSceneAndActivateInOneFrame(false));
        EXPECT_EQ(scene->State(), VoSceneState::Active) << fixture;
        return scene;
    }
    void Await(VoYieldInstruction* instruction) {
        auto done = std::make_shared<bool>(false);
        VoMasterLoopRunner::Instance().StartLoop(VoCoroutine([instruction, done]() -> VoCoroutineSequence {
                                                     co_yield instruction;
                                                     *done = true;
                                                     co_yield VoYield::Stop();
                                                 }),
                                                 "Await");
        for (int i = 0; i < 20 && !*done; ++i) platform::FrameDriver::RunFrame(1.0f / 60.0f);
        EXPECT_TRUE(*done);
    }
};

// Every screen, map screen and dialog entry of the game config has its fixture.
TEST_F(KoSceneFixturesTest, EveryScreenAndDialogOfTheConfigHasAFixture) {
    for (const char* entry :
         {"Splash", "Puzzle", "PuzzleWithCheats", "PuzzleHard", "PuzzleHardWithCheats", "LoadingPuzzleToMap",
          "LoadingMapToPuzzle", "LoadingMapToMap", "DownloadWall", "ForcedUpdate", "Map1"}) {
        EXPECT_NE(KoSceneFixtures::Find(entry), nullptr) << entry;
    }
    int dialogs = 0;
    for (const auto& child : KoGameConfig::Dialogs()->Children()) {
        const KoSceneFixtureInfo* info = KoSceneFixtures::Find(child->Key());
        ASSERT_NE(info, nullptr) << child->Key();
        EXPECT_EQ(info->Source, "Dialogs");
        EXPECT_TRUE(platform::SceneLoading::IsSceneRegistered(info->Path));
        ++dialogs;
    }
    EXPECT_EQ(dialogs, 40);
    EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
}

// With the shipped bundles installed, the shipped relics' pictures (the
// relic book's and the claim's) load from the "ui" bundle, one texture a path.
TEST_F(KoSceneFixturesTest, ShippedRelicPicturesLoadFromTheUiBundle) {
    KoPuzzleSceneFixtures::InstallPieceViews();
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    ASSERT_TRUE(config);
    std::shared_ptr<KoConfigCollectableRelics> relics = config->CollectableRelics->Value();
    ASSERT_TRUE(relics);
    ASSERT_TRUE(relics->DefaultImage->CanBeLoaded());
    std::shared_ptr<platform::Texture2D> fallback = relics->DefaultImage->Value();
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->GetName(), "Default");
    auto& entries = *relics->CollectableRelics;
    ASSERT_GE(entries.Count(), 1);
    for (int i = 0; i < entries.Count(); ++i) {
        std::shared_ptr<KoConfigRelicData> relic = entries.Item(i) != nullptr ? entries.Item(i)->Value() : nullptr;
        ASSERT_TRUE(relic) << i;
        std::shared_ptr<platform::Texture2D> picture = relic->RelicImage->Value();
        ASSERT_TRUE(picture) << i;
        EXPECT_NE(picture, fallback);
        EXPECT_EQ(relic->RelicImage->Value(), picture) << "one texture a path";
    }
    KoPuzzleSceneFixtures::UninstallPieceViews();
    EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
}

// The views that the flow and puzzle states look up, in the fixtures they
// look them up in. Grows with the views.
TEST_F(KoSceneFixturesTest, EveryLookedUpViewIsInItsFixture) {
    for (const char* fixture : {"Splash", "Puzzle", "PuzzleHard", "Map1", "DownloadWall"}) {
        SCOPED_TRACE(fixture);
        auto scene = Activate(fixture);
        ASSERT_NE(scene, nullptr);
        auto view = scene->FindSceneView<KoScreenTransitionView>();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(VoSceneManager::HasSceneView<KoScreenTransitionView>());
        Await(scene->UnloadAsync(false));
    }
}

// The map screen holds every view the map set-up and the hub look up, each
// with its parts in place: shown, none of them asserts; its day's tasks are
// those of the adventure the player's record keys them under.
TEST_F(KoSceneFixturesTest, TheMapScreenHoldsTheViewsOfTheMapStates) {
    auto scene = Activate("Map1");
    ASSERT_NE(scene, nullptr);
    auto mainHud = scene->FindSceneView<KoMainHudView>();
    auto bottomHud = scene->FindSceneView<KoMapBottomHudView>();
    auto cameraView = scene->FindSceneView<KoMapCameraView>();
    auto tasks = scene->FindSceneView<KoTaskControllerView>();
    ASSERT_NE(mainHud, nullptr);
    ASSERT_NE(bottomHud, nullptr);
    ASSERT_NE(cameraView, nullptr);
    ASSERT_NE(tasks, nullptr);
    mainHud->Activate();
    bottomHud->Activate();
    cameraView->Activate();
    tasks->Activate();
    platform::FrameDriver::RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
    EXPECT_NE(mainHud->LivesUpdater()->MainHud(), nullptr);
    ASSERT_NE(cameraView->CameraController(), nullptr);
    EXPECT_NE(cameraView->CameraController()->GetCamera(), nullptr);
    ASSERT_TRUE(tasks->AdventureData);
    EXPECT_EQ(tasks->AdventureData->AdventureId(), KoMapFixtures::AdventureId);
    ASSERT_EQ(tasks->TaskLists.size(), 1u);
    KoTaskManager& manager = tasks->TaskManager();
    manager.Initialize(tasks->TaskLists, KoMapFixtures::AdventureId);
    EXPECT_EQ(manager.GetNumAffordableTasks(), 0);
    // The HUD lets go of its updater with the scene.
    std::weak_ptr<KoMainHudView> hud = mainHud;
    mainHud.reset();
    Await(scene->UnloadAsync(false));
    EXPECT_TRUE(hud.expired());
}

TEST_F(KoSceneFixturesTest, CurtainWaitsFiveFramesAndOpensAndCloses) {
    auto scene = Activate("Splash");
    auto view = scene->FindSceneView<KoScreenTransitionView>();
    auto* curtain = dynamic_cast<KoFixtureInOutAnimator*>(view->CurtainAnimator().get());
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(curtain->SkipEngineFramesOnStart(), 5);
    view->SetToClosed();
    EXPECT_EQ(curtain->CurrentPose(), KoFixtureInOutAnimator::Pose::OutBeginning);
    view->SetToOpen();
    EXPECT_EQ(curtain->CurrentPose(), KoFixtureInOutAnimator::Pose::InBeginning);
    Await(view->AnimateClosed());
    EXPECT_EQ(curtain->CurrentPose(), KoFixtureInOutAnimator::Pose::InEnd);
    Await(view->AnimateOpen());
    EXPECT_EQ(curtain->CurrentPose(), KoFixtureInOutAnimator::Pose::OutEnd);
    Await(view->AnimateFromSplash());
}

// The splash's transition camera: enabled when it wakes, disabling hides the
// background once; the background is never shown again; a second disable
// changes nothing.
TEST_F(KoSceneFixturesTest, TransitionCameraHidesItsBackgroundOnce) {
    KoScreenTransitionCamera::SetCameraEnabled(false);  // none registered: nothing
    Activate("Splash");
    auto root = platform::World::Find(KoSceneFixtures::TransitionCameraRootName);
    ASSERT_TRUE(root);
    auto camera = root->GetComponent<platform::Camera>();
    auto background = platform::World::Find("Background");
    ASSERT_TRUE(camera && background);
    EXPECT_TRUE(camera->GetEnabled());
    EXPECT_TRUE(background->GetActiveSelf());
    KoScreenTransitionCamera::SetCameraEnabled(false);
    EXPECT_FALSE(camera->GetEnabled());
    EXPECT_FALSE(background->GetActiveSelf());
    KoScreenTransitionCamera::SetCameraEnabled(false);
    EXPECT_FALSE(camera->GetEnabled());
    KoScreenTransitionCamera::SetCameraEnabled(true);
    EXPECT_TRUE(camera->GetEnabled());
    EXPECT_FALSE(background->GetActiveSelf());
}

// A state that takes the fixture button and records what reaches it.
class KoButtonState final : public VoState {
public:
    KoButtonState(std::string name, KoRecord record) : VoState(name), _trace(std::move(record)) {}
    VoYieldInstruction* DoStart(const std::string&, const std::any&) override {
        if (auto object = platform::World::Find("TestButton"))
            RegisterButton(object->GetComponent<KoSceneButton>().get());
        return VoYield::ContinueImmediately().Get();
    }
    VoYieldInstruction* DoProcessButtonPointerDown(IVoButton*) override {
        Record("down");
        return VoYield::ContinueImmediately().Get();
    }
    VoYieldInstruction* DoProcessButtonClick(IVoButton*) override {
        Record("click");
        // Handed over from a loop of the state.
        if (next) {
            StartLoop(VoCoroutine([state = std::exchange(next, nullptr)]() -> VoCoroutineSequence {
                          co_yield VoStateYield::StartState(state);
                      }),
                      "Hand over", false, VoLoopPhase::Update);
        }
        return VoYield::ContinueImmediately().Get();
    }
    VoYieldInstruction* DoProcessButtonPointerUp(IVoButton*) override {
        Record("up");
        return VoYield::ContinueImmediately().Get();
    }
    std::shared_ptr<VoState> next;

private:
    void Record(const std::string& what) {
        _trace.push_back(GetName() + " " + what + " at frame " + std::to_string(platform::Time::GetFrameCount()));
    }
    KoTraceSink _trace;
};

TEST_F(KoSceneFixturesTest, ScriptedPlayerPressesClicksAndReleasesInTheNamedState) {
    KoSceneFixtures::AddRoot("Splash", "TestButton",
                             [](platform::SceneObject& root) { root.AddComponent<KoSceneButton>(); });
    KoSceneFixtures::Install();
    // Built straight into the engine.
    platform::SceneLoading::LoadScene(KoSceneFixtures::Find("Splash")->Path, platform::LoadSceneMode::Additive);
    ASSERT_TRUE(platform::World::Find("TestButton"));
    auto first = std::make_shared<KoButtonState>("Title", Recorder());
    StartMachine(first);
    KoScriptedPlayer player(*machine, {{"Title", "TestButton", KoButtonAction::Press, 3},
                                       {"Title", "TestButton", KoButtonAction::Release},
                                       {"Title", "TestButton", KoButtonAction::Click}});
    // A step for a state that is not active waits.
    KoScriptedPlayer waiting(*machine, {{"Other", "TestButton", KoButtonAction::Click}});
    for (int i = 0; i < 30 && !player.IsDone(); ++i) platform::FrameDriver::RunFrame(1.0f / 60.0f);
    platform::FrameDriver::RunFrames(3, 1.0f / 60.0f);
    ASSERT_TRUE(player.IsDone());
    EXPECT_EQ(waiting.StepsSent(), 0);
    KoTrace events;
    for (const auto& entry : trace)
        if (entry.starts_with("Title") || entry.starts_with("Other"))
            events.push_back(entry.substr(0, entry.find(" at")));
    EXPECT_EQ(events, (KoTrace{"Title down", "Title up", "Title click"}));
    ASSERT_EQ(player.Log().size(), 3u);
    EXPECT_NE(player.Log()[0].find("press TestButton in Title"), std::string::npos);
    // The press waited three frames after the state became active; each event is a frame apart at least.
    EXPECT_LT(trace.size(), 20u);
}

// A view disables its buttons while its state lies below a dialog: a tap on
// the fixture button then reaches nothing, and is not kept for the state to
// handle once the dialog has gone.
TEST_F(KoSceneFixturesTest, ADisabledButtonQueuesNoTap) {
    KoSceneFixtures::AddRoot("Splash", "TestButton",
                             [](platform::SceneObject& root) { root.AddComponent<KoSceneButton>(); });
    KoSceneFixtures::Install();
    platform::SceneLoading::LoadScene(KoSceneFixtures::Find("Splash")->Path, platform::LoadSceneMode::Additive);
    auto object = platform::World::Find("TestButton");
    ASSERT_TRUE(object);
    auto state = std::make_shared<KoButtonState>("Map", Recorder());
    StartMachine(state);
    platform::FrameDriver::RunFrames(2, 1.0f / 60.0f);
    IVoButton* button = object->GetComponent<KoSceneButton>().get();
    auto tap = [&] {
        platform::PointerEventData data;
        for (auto kind : {platform::PointerEventKind::Down, platform::PointerEventKind::Click})
            platform::EventSystem::Send(*object, kind, data);
        platform::FrameDriver::RunFrames(3, 1.0f / 60.0f);
    };
    auto events = [&] {
        KoTrace seen;
        for (const auto& entry : trace)
            if (entry.starts_with("Map ")) seen.push_back(entry.substr(0, entry.find(" at")));
        return seen;
    };
    button->SetInteractable(false);
    EXPECT_FALSE(button->GetInteractable());
    tap();
    EXPECT_EQ(state->QueuedButtonEvents(), 0);
    EXPECT_TRUE(events().empty());
    button->SetInteractable(true);
    tap();
    EXPECT_EQ(events(), (KoTrace{"Map down", "Map click"}));
}

// The buttons of the event timers and placement buttons join the top HUD's
// own: the map disabling its HUD under a dialog disables them too, and its
// controller gets their taps.
TEST_F(KoSceneFixturesTest, TimerButtonsAreTheTopHudsButtons) {
    class TimerButton final : public IKoButton {
    public:
        void SetInputManager(const VoStateRef& state) override { manager = state; }
        VoStateRef GetInputManager() const override { return manager; }
        platform::SceneObject* GetButtonSceneObject() const override { return nullptr; }
        platform::SceneObject* ButtonObject() const override { return nullptr; }
        bool Interactable() const override { return interactable; }
        void SetInteractable(bool value) override { interactable = value; }
        VoStateRef manager;
        bool interactable = true;
    };
    auto scene = Activate("Map1");
    ASSERT_NE(scene, nullptr);
    auto hud = scene->FindSceneView<KoMainHudView>();
    ASSERT_NE(hud, nullptr);
    hud->Activate();
    auto* events = dynamic_cast<KoEventTimersUpdater*>(hud->EventTimersUpdater());
    auto* placements = dynamic_cast<KoPlacementButtonTimersUpdater*>(hud->PlacementButtonTimersUpdater());
    ASSERT_TRUE(events != nullptr && events->MainHud);
    ASSERT_TRUE(placements != nullptr && placements->MainHud);
    auto eventButton = std::make_shared<TimerButton>();
    auto placementButton = std::make_shared<TimerButton>();
    events->MainHud->RegisterButton(eventButton);
    placements->MainHud->RegisterButton(placementButton);

    hud->DisableButtons();
    EXPECT_FALSE(eventButton->interactable);
    EXPECT_FALSE(placementButton->interactable);
    hud->EnableButtons();
    EXPECT_TRUE(eventButton->interactable);
    EXPECT_TRUE(placementButton->interactable);
    auto state = std::make_shared<KoButtonState>("Map", Recorder());
    StartMachine(state);
    hud->SetController(state.get());
    EXPECT_EQ(eventButton->manager.Get(), state.get());
    EXPECT_EQ(placementButton->manager.Get(), state.get());

    // A removed timer's button leaves the HUD and its controller.
    events->MainHud->DeregisterButton(eventButton);
    EXPECT_EQ(eventButton->manager.Get(), nullptr);
    hud->DisableButtons();
    EXPECT_TRUE(eventButton->interactable);
    EXPECT_FALSE(placementButton->interactable);
    EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
}

}  // namespace
