// The screen switch: each row of the game's switch table as one trace of
// its steps, the build check, promotions, the puzzle switch and the cover.

#include <gtest/gtest.h>

#include "engine/core/base/VoGlobals.h"
#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoScreens.h"
#include "game/meta/KoStateAppMain.h"
#include "game/meta/KoStateSplashScreen.h"
#include "game/meta/KoStateSwitchGameScreen.h"
#include "game/puzzle/KoPuzzleController.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "platform/engine/AudioClip.h"
#include "tests/game_flow/KoGameFlowTestSupport.h"

namespace {

const KoSentinel kSplashData{"AppSplashObject"};

// A state that asks for one switch from its DoStart.
class KoRequestingState final : public VoState {
public:
    explicit KoRequestingState(std::function<VoYieldInstruction*()> request)
        : VoState("Requester"), _request(std::move(request)) {}
    VoYieldInstruction* DoStart(const std::string&, const std::any&) override { return _request(); }

private:
    std::function<VoYieldInstruction*()> _request;
};

const KoTrace kCompleteClean = {"DidPromoteBundles", "AutoUnloadAllBundles", "ClearObjectPools", "UnloadSound",
                                "UnloadAllAssets",   "ResetCachedText",      "ResetEventSystem", "CollectGarbage"};

KoTrace Join(std::initializer_list<KoTrace> parts) {
    KoTrace all;
    for (const KoTrace& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class KoScreenSwitchTest : public KoGameFlowTest {
protected:
    std::shared_ptr<KoScreens> Screens() { return KoGameConfig::Screens(); }
    std::shared_ptr<IVoGameScreen> MapScreen() {
        return std::shared_ptr<IVoGameScreen>(KoGameConfig::Instance()->MapScreens->Item(0)->shared_from_this(),
                                              KoGameConfig::Instance()->MapScreens->Item(0));
    }
    // Boots to the splash through the first state and clears the trace.
    void BootToSplash() {
        StartMachine(std::make_shared<KoStateAppMain>());
        ASSERT_TRUE(RunUntilActive(KoStateSplashScreen::StateName));
        platform::FrameDriver::RunFrames(2, 1.0f / 60.0f);
        ClearTrace();
    }
    // Replaces the active state with a requester of the switch.
    void Request(std::function<VoYieldInstruction*()> request) {
        auto requester = std::make_shared<KoRequestingState>(std::move(request));
        // The active state hands over to the requester as a flow state would.
        auto* active = machine->TryPeekStateStack();
        active->StartLoop(
            VoCoroutine([requester]() -> VoCoroutineSequence { co_yield VoStateYield::StartState(requester); }),
            "Hand over", false, VoLoopPhase::Update);
    }
};

// First state: no loading screen, a cover over the (empty) unload, the
// splash with AppMainObject.
TEST_F(KoScreenSwitchTest, FirstStateSwitchesToTheSplashWithTheAppMainObject) {
    StartMachine(std::make_shared<KoStateAppMain>());
    ASSERT_TRUE(RunUntilActive(KoStateSplashScreen::StateName));
    auto* splash = dynamic_cast<KoStateSplashScreen*>(machine->TryPeekStateStack());
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(KoStateAppMain::IsAppMainObject(splash->DataFromPrevState()));
    platform::FrameDriver::RunFrames(2, 1.0f / 60.0f);
    const KoTrace expected = Join({{"SaveCurrentPlayer", "TrySchedulePlayerDataSync dirty throttle send", "cover up"},
                                   kCompleteClean,
                                   {"MinBuildNumber", "IsConfigReadyForPromotion", "built Splash", "ResetEventSystem",
                                    "CollectGarbage", "TryPromotePlayerData", "cover down"}});
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(KoFlowNeighbours::BackgroundLoadingPriority(), KoThreadPriority::BelowNormal);
    EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
}

TEST_F(KoScreenSwitchTest, SplashRestartUnloadsTheOldSplashBeforeBuildingTheNew) {
    BootToSplash();
    Request([this] {
        auto sw = std::make_shared<KoStateSwitchGameScreen>(std::make_shared<KoStateSplashScreen>(),
                                                            Screens()->Splash.Shared(), true);
        EXPECT_EQ(sw->ScenesToUnload().size(), 1u);
        return VoStateYield::StartState(sw).Get();
    });
    ASSERT_TRUE(RunUntilActive(KoStateSwitchGameScreen::StateName));
    ASSERT_TRUE(RunUntilActive(KoStateSplashScreen::StateName));
    auto* splash = dynamic_cast<KoStateSplashScreen*>(machine->TryPeekStateStack());
    EXPECT_FALSE(splash->DataFromPrevState().has_value());
    platform::FrameDriver::RunFrames(2, 1.0f / 60.0f);
    const KoTrace expected =
        Join({{"SaveCurrentPlayer", "TrySchedulePlayerDataSync dirty throttle send", "cover up", "destroyed Splash"},
              kCompleteClean,
              {"MinBuildNumber", "IsConfigReadyForPromotion", "built Splash", "ResetEventSystem", "CollectGarbage",
               "TryPromotePlayerData", "cover down"}});
    EXPECT_EQ(trace, expected);
}

// The rows with a loading screen shown before unloading: the loading screen
// first, no cover during the unload, a cover of the loading screen before the
// next screen activates, the loading screen unloaded afterwards.
struct KoLoadingRow {
    const char* Name;
    const char* Loading;
    bool ToPuzzle;
};

class KoLoadingSwitchTest : public KoScreenSwitchTest, public ::testing::WithParamInterface<KoLoadingRow> {};

TEST_P(KoLoadingSwitchTest, LoadingScreenComesFirstAndTheCoverHidesTheActivation) {
    const KoLoadingRow row = GetParam();
    BootToSplash();
    std::shared_ptr<KoRecordingState> next;
    Request([&]() -> VoYieldInstruction* {
        std::shared_ptr<IVoGameScreen> loading;
        if (std::string(row.Loading) == "LoadingPuzzleToMap") loading = Screens()->LoadingPuzzleToMap.Shared();
        if (std::string(row.Loading) == "LoadingMapToMap") loading = Screens()->LoadingMapToMap.Shared();
        if (std::string(row.Loading) == "LoadingMapToPuzzle") loading = Screens()->LoadingMapToPuzzle.Shared();
        if (row.ToPuzzle)
            return KoStateSwitchGameScreen::SwitchToPuzzle(KoProgressSpot::SpotFromLevelNumber(1), loading);
        next = std::make_shared<KoRecordingState>("Map Setup", Recorder());
        return VoStateYield::StartState(
                   std::make_shared<KoStateSwitchGameScreen>(next, loading, true, MapScreen(), true), &kSplashData)
            .Get();
    });
    const std::string nextName = row.ToPuzzle ? "Introducing Puzzle" : "Map Setup";
    ASSERT_TRUE(RunUntilActive(KoStateSwitchGameScreen::StateName));
    ASSERT_TRUE(RunUntilActive(nextName));
    platform::FrameDriver::RunFrames(2, 1.0f / 60.0f);
    const std::string screen = row.ToPuzzle ? "Puzzle" : "Map1";
    const KoTrace head = row.ToPuzzle ? KoTrace{"ClearSoundFollowTransform"} : KoTrace{};
    const KoTrace expected = Join({head,
                                   {"SaveCurrentPlayer", "TrySchedulePlayerDataSync dirty throttle send",
                                    std::string("built ") + row.Loading, "destroyed Splash"},
                                   kCompleteClean,
                                   {"MinBuildNumber", "IsConfigReadyForPromotion", "cover up", "built " + screen,
                                    std::string("destroyed ") + row.Loading, "ResetEventSystem", "CollectGarbage",
                                    "TryPromotePlayerData", "cover down", "start " + nextName}});
    EXPECT_EQ(trace, expected);
    if (!row.ToPuzzle) {
        auto* data = std::any_cast<const KoSentinel*>(&next->data);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(*data, &kSplashData);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, KoLoadingSwitchTest,
                         ::testing::Values(KoLoadingRow{"TitlePlay", "LoadingPuzzleToMap", false},
                                           KoLoadingRow{"DownloadWallReturn", "LoadingMapToMap", false},
                                           KoLoadingRow{"HubPlay", "LoadingMapToPuzzle", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Rows without a loading screen (download wall, map after a failed download):
// the cover goes up before the unload and comes down only when the next state starts.
TEST_F(KoScreenSwitchTest, WithoutLoadingScreenTheCoverStaysUntilTheNextStateStarts) {
    BootToSplash();
    Request([this] {
        auto next = std::make_shared<KoRecordingState>("Download Wall", Recorder());
        return VoStateYield::StartState(
                   std::make_shared<KoStateSwitchGameScreen>(next, Screens()->DownloadWall.Shared(), true))
            .Get();
    });
    ASSERT_TRUE(RunUntilActive("Download Wall"));
    // Drawn in every frame from the first until the next state started.
    ASSERT_FALSE(coverFrames.empty());
    const int startFrame = platform::Time::GetFrameCount() - 1;
    for (int frame = coverFrames.front(); frame < startFrame; ++frame)
        EXPECT_NE(std::find(coverFrames.begin(), coverFrames.end(), frame), coverFrames.end()) << frame;
    platform::FrameDriver::RunFrames(2, 1.0f / 60.0f);
    const KoTrace tail = TraceFrom("cover up");
    const KoTrace expected =
        Join({{"cover up", "destroyed Splash"},
              kCompleteClean,
              {"MinBuildNumber", "IsConfigReadyForPromotion", "built DownloadWall", "ResetEventSystem",
               "CollectGarbage", "TryPromotePlayerData", "cover down", "start Download Wall"}});
    EXPECT_EQ(tail, expected);
}

// The test is strictly less than: equal to the minimum build goes on, one
// below it ends in the forced-update screen without promoting anything.
TEST_F(KoScreenSwitchTest, BuildCheckIsStrictlyLessThanTheMinimumBuild) {
    const int build = VoAppConfig::Instance()->BuildNumber->Value();
    for (const auto& [minBuild, forced] :
         std::vector<std::pair<int, bool>>{{0, false}, {build, false}, {build + 1, true}}) {
        SCOPED_TRACE(minBuild);
        BootToSplash();
        neighbours->minBuild = minBuild;
        neighbours->configReady = true;
        neighbours->playerDataPromoted = true;
        Request([this] {
            auto next = std::make_shared<KoRecordingState>("Map Setup", Recorder());
            return VoStateYield::StartState(std::make_shared<KoStateSwitchGameScreen>(next, MapScreen(), true)).Get();
        });
        ASSERT_TRUE(RunUntilActive(KoStateSwitchGameScreen::StateName));
        ASSERT_TRUE(RunUntilActive(forced ? "Forced Update" : "Map Setup"));
        const auto has = [&](const std::string& entry) {
            return std::find(trace.begin(), trace.end(), entry) != trace.end();
        };
        EXPECT_EQ(has("PromotePendingConfig"), !forced);
        EXPECT_EQ(has("TryPromotePlayerData"), !forced);
        EXPECT_EQ(has("built ForcedUpdate"), forced);
        EXPECT_EQ(has("built Map1"), !forced);
        EXPECT_FALSE(has("IsConfigReadyForPromotion") && forced);
        machine.reset();
        Clean();
        KoSceneFixtures::Install();
        neighbours->minBuild = 0;
        neighbours->configReady = false;
        neighbours->playerDataPromoted = false;
    }
}

// Promotion: missing bundles restart at the splash with no data; nothing
// missing, or nothing promoted, goes on (and without promotion nobody asks).
TEST_F(KoScreenSwitchTest, PromotionWithMissingBundlesRestartsAtTheSplash) {
    struct Case {
        bool config, player, missing;
        const char* end;
        bool asked;
    };
    for (const Case& c :
         {Case{true, false, true, "Splash Screen", true}, Case{false, true, true, "Splash Screen", true},
          Case{true, false, false, "Map Setup", true}, Case{false, false, true, "Map Setup", false}}) {
        SCOPED_TRACE(std::string(c.end) + (c.config ? " config" : "") + (c.player ? " player" : ""));
        BootToSplash();
        neighbours->configReady = c.config;
        neighbours->playerDataPromoted = c.player;
        neighbours->bundlesMissing = c.missing;
        neighbours->progressAdventure = 2;
        Request([this] {
            auto next = std::make_shared<KoRecordingState>("Map Setup", Recorder());
            return VoStateYield::StartState(std::make_shared<KoStateSwitchGameScreen>(next, MapScreen(), true),
                                            &kSplashData)
                .Get();
        });
        ASSERT_TRUE(RunUntilActive("Switch Screens"));
        ASSERT_TRUE(RunUntilActive(c.end));
        const std::string ask =
            "HasMissingBundles adventure 2 build " + std::to_string(VoAppConfig::Instance()->BuildNumber->Value());
        EXPECT_EQ(std::count(trace.begin(), trace.end(), ask), c.asked ? 1 : 0);
        if (std::string(c.end) == "Splash Screen") {
            auto* splash = dynamic_cast<KoStateSplashScreen*>(machine->TryPeekStateStack());
            ASSERT_NE(splash, nullptr);
            EXPECT_FALSE(splash->DataFromPrevState().has_value());
            // The map screen that was entered is unloaded again by the restart.
            EXPECT_NE(std::find(trace.begin(), trace.end(), "destroyed Map1"), trace.end());
        }
        machine.reset();
        Clean();
        KoSceneFixtures::Install();
    }
}

// The puzzle screen is the hard one only for a hard level under the game's
// hard-level settings; the old controller's match controllers are killed and
// it leaves the registry; the spot is the data.
TEST_F(KoScreenSwitchTest, SwitchToPuzzlePicksTheHardScreenOnlyForHardLevels) {
    folders->Persistent("Config/PelloraConfig.voconfig", R"({"UseHardLevelSettings": true})");
    VoAssetDatabase::UnloadAllAssets();
    ASSERT_TRUE(KoGameConfig::Instance()->UseHardLevelSettings->Value());
    struct Case {
        int level;
        const char* screen;
    };
    // Level 5 is hard; level 1 is not; 999 has no config.
    for (const Case& c : {Case{5, "PuzzleHard"}, Case{1, "Puzzle"}, Case{999, "Puzzle"}}) {
        SCOPED_TRACE(c.level);
        BootToSplash();
        auto controllerObject = platform::SceneObject::Create("PuzzleController");
        auto controller = controllerObject->AddComponent<KoPuzzleController>();
        controller->RegisterInGlobals();
        std::shared_ptr<KoStateSwitchGameScreen> sw;
        Request([&] {
            auto start = KoStateSwitchGameScreen::SwitchToPuzzle(KoProgressSpot::SpotFromLevelNumber(c.level), nullptr);
            sw = std::dynamic_pointer_cast<KoStateSwitchGameScreen>(start->State);
            return start.Get();
        });
        ASSERT_TRUE(RunUntilActive(KoStateSwitchGameScreen::StateName));
        ASSERT_TRUE(RunUntilActive("Introducing Puzzle"));
        ASSERT_GE(trace.size(), 2u);
        EXPECT_EQ(trace[0], "ClearSoundFollowTransform");
        EXPECT_EQ(trace[1], "KillAllMatchControllers");
        EXPECT_FALSE(VoGlobals::Instance().Contains<KoPuzzleController>());
        EXPECT_NE(std::find(trace.begin(), trace.end(), std::string("built ") + c.screen), trace.end());
        auto* state = dynamic_cast<KoRecordingState*>(machine->TryPeekStateStack());
        const auto* spot = std::any_cast<KoProgressSpot>(&state->data);
        ASSERT_NE(spot, nullptr);
        EXPECT_EQ(spot->LevelNumber(), c.level == 999 ? 0 : c.level);
        machine.reset();
        Clean();
        KoSceneFixtures::Install();
    }
}

// The complete clean frees the sound manager's plays, and the switch into a
// puzzle lets go of the map's follow transform.
TEST_F(KoScreenSwitchTest, TheShippedNeighboursUnloadTheSoundAndClearItsFollowTransform) {
    auto scene = platform::World::CreateScene("Main");
    std::shared_ptr<VoSoundManager> sound = VoSoundManager::Instance();
    platform::FrameDriver::RunFrame(1.0f / 60.0f);
    auto clip = std::make_shared<VoAudioClip>("click");
    clip->AddSubClip(std::make_shared<platform::AudioClip>("click", 10.0f));
    sound->PlayClip(clip);
    ASSERT_FALSE(sound->ActiveClips().empty());
    auto camera = platform::SceneObject::Create("Map Camera", scene.get());
    camera->SetPosition({3.0f, 4.0f, -10.0f});
    sound->SetFollowTransform(camera.get());
    platform::FrameDriver::RunFrame(1.0f / 60.0f);
    ASSERT_EQ(sound->GetSceneObject()->GetPosition(), (platform::Vector3{3.0f, 4.0f, -10.0f}));

    KoShippedFlowNeighbours shipped;
    shipped.UnloadSound();
    EXPECT_TRUE(sound->ActiveClips().empty());
    shipped.ClearSoundFollowTransform();
    platform::FrameDriver::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(sound->GetSceneObject()->GetPosition(), platform::Vector3::Zero());
}

TEST_F(KoScreenSwitchTest, MissingNextStateOrScreenAsserts) {
    KoStateSwitchGameScreen noState(nullptr, Screens()->Splash.Shared(), true);
    KoStateSwitchGameScreen noScreen(std::make_shared<KoStateSplashScreen>(), nullptr, true);
    ASSERT_EQ(assertions.size(), 2u);
    EXPECT_NE(assertions[0].find("next state"), std::string::npos);
    EXPECT_NE(assertions[1].find("next screen"), std::string::npos);
}

}  // namespace

namespace {

// A game config whose screens file cannot be loaded: the first state and the
// puzzle switch log it and stay where they are.
TEST_F(KoScreenSwitchTest, NoScreensFileLogsInsteadOfCrashing) {
    folders->Persistent("Config/PelloraConfig.voconfig", R"({"GameScreens": "00000000000000000000000000000bad"})");
    VoAssetDatabase::UnloadAllAssets();
    ASSERT_EQ(KoGameConfig::Screens(), nullptr);
    assertions.clear();
    EXPECT_EQ(KoStateSwitchGameScreen::SwitchToPuzzle(KoProgressSpot::SpotFromLevelNumber(1), nullptr).Get(), nullptr);
    ASSERT_FALSE(assertions.empty());
    EXPECT_NE(assertions.back().find("Switch to puzzle: the game config has no screens."), std::string::npos);

    assertions.clear();
    StartMachine(std::make_shared<KoStateAppMain>());
    platform::FrameDriver::RunFrames(5, 1.0f / 60.0f);
    EXPECT_EQ(ActiveName(), KoStateAppMain::StateName);
    EXPECT_FALSE(assertions.empty());
}

}  // namespace

namespace {

// A default refresh rate that names a file of another type is reported as the
// other states report theirs; the switch still goes on to the next screen.
TEST_F(KoScreenSwitchTest, DefaultRefreshRateOfAnotherTypeDoesNotStopTheSwitch) {
    folders->Persistent("Config/PelloraConfig.voconfig",
                        R"({"DefaultRefreshRate": "e7a4000000000000000000000000001a"})");
    VoAssetDatabase::UnloadAllAssets();
    ASSERT_NE(KoGameConfig::Screens(), nullptr);
    StartMachine(std::make_shared<KoStateAppMain>());
    EXPECT_TRUE(RunUntilActive(KoStateSplashScreen::StateName));
}

}  // namespace
