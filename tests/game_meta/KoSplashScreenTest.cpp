// The splash and title: the start-up task, the logo parade and progress bar,
// the title's Play and Connect, the skip-title path and a failed content
// download.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/presentation/VoAudioClip.h"
#include "game/meta/KoFlowSwitches.h"
#include "game/meta/KoStateMapSetup.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioLog.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/PackagedContent.h"
#include "tests/game_meta/KoSplashTestSupport.h"

namespace {

using Pose = KoFixtureInOutAnimator::Pose;

class KoSplashScreenTest : public KoSplashFixture {
protected:
    // A log-in whose content download fails: the root's first failed task.
    void FailContentDownload() {
        neighbours->login = [this](KoLoginType, const std::string&) {
            auto login = std::make_shared<KoBackgroundTask>();
            auto download = std::make_shared<KoBackgroundTask>(KoBackgroundTaskResult::Failure("HTTP 500"));
            neighbours->contentDownloads.push_back(download.get());
            login->AddDependency(download);
            login->OnStart = [](KoBackgroundTask& started) { started.SetResult(KoBackgroundTaskResult::Success()); };
            return login;
        };
    }
    // The switch into the map set-up is active; checks its screens and data.
    void ExpectMapSetupSwitch(const IVoGameScreen* loading, const KoSentinel* data) {
        ASSERT_TRUE(RunUntil([this] { return Switch() != nullptr; }));
        const KoStateSwitchGameScreen* sw = Switch();
        EXPECT_NE(dynamic_cast<const KoStateMapSetup*>(sw->NextState()), nullptr);
        EXPECT_EQ(sw->NextScreen(), Player().GetCurrentMapScreen());
        EXPECT_EQ(sw->LoadingScreen(), loading);
        EXPECT_TRUE(IsSentinel(sw->DataFromPrevState(), data));
    }
};

// A minimum wait of 0 and an offline log-in: the title comes without the
// clock moving; the launch plays the logo parade after five engine frames;
// the bar is full; a guest sees Connect; the title is reported once.
TEST_F(KoSplashScreenTest, OfflineLoginReachesTheTitleWithoutWaitingRealTime) {
    GameConfig(R"("MinSplashScreenWait": "00:00:00")");
    neighbours->login = [](KoLoginType, const std::string&) {
        auto task = std::make_shared<KoBackgroundTask>();
        task->OnStart = [](KoBackgroundTask& t) { t.SetResult(KoBackgroundTaskResult::Failure("No network")); };
        return task;
    };
    Launch();
    EXPECT_EQ(neighbours->logins, (std::vector<std::string>{"Start Splash"}));
    EXPECT_FALSE(ConnectShown());
    ASSERT_TRUE(RunUntil([this] { return TitleShown(); }));
    auto view = SplashView();
    EXPECT_EQ(Pose(view->LogoParadeAnimator())->SkipEngineFramesOnStart(), 5);
    EXPECT_EQ(Pose(view->LogoParadeAnimator())->CurrentPose(), Pose::InEnd);
    EXPECT_FLOAT_EQ(view->Progress(), 1.0f);
    EXPECT_TRUE(Splash()->RootTask()->IsComplete());
    EXPECT_TRUE(ConnectShown());
    platform::FrameDriver::RunFrames(5, 1.0f / 60.0f);
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"title_shown"}));
    EXPECT_EQ(ActiveName(), KoStateSplashScreen::StateName);
    EXPECT_FALSE(KoStateSwitchGameScreen::LastScreenFailure().has_value());
    EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
}

// The screens file is read once more as the splash starts, after the
// switch's clean emptied the cache, and that read fails (no descriptor left
// at that moment; here a packaged file whose reads fail, a link to the
// process's memory): the splash finds no view, so no title can come, and the
// host is told the game cannot go on, with the read's reason.
TEST_F(KoSplashScreenTest, AScreensFileWhoseSecondReadFailsStopsTheGameWithTheReason) {
    const std::filesystem::path content = folders->root / "content";
    std::filesystem::copy(platform::PackagedContent::GetStreamingAssetsRoot(), content,
                          std::filesystem::copy_options::recursive);
    platform::PackagedContent::SetStreamingAssetsRoot(content);
    platform::PackagedContent::SetResourcesRoot(content / "Resources");
    VoAssetDatabase::UnloadAllAssets();
    StartMachine(std::make_shared<KoStateAppMain>());
    ASSERT_TRUE(RunUntilActive(KoStateSwitchGameScreen::StateName));
    const std::filesystem::path screens = content / "Config/PelloraScreens.voconfig";
    std::filesystem::remove(screens);
    std::filesystem::create_symlink("/proc/self/mem", screens);
    // As the switch's complete clean does in the game.
    VoAssetDatabase::UnloadAllAssets();
    ASSERT_TRUE(RunUntilActive(KoStateSplashScreen::StateName));
    const std::optional<std::string>& failure = KoStateSwitchGameScreen::LastScreenFailure();
    ASSERT_TRUE(failure.has_value());
    for (const char* part : {"the splash screen shows no KoAppSplashView; the screens file could not be loaded: ",
                             "Could not load file at path: Config/PelloraScreens.voconfig (Input/output error)"}) {
        EXPECT_NE(failure->find(part), std::string::npos) << *failure;
    }
    EXPECT_EQ(failure->find('\n'), std::string::npos) << *failure;
}

// A game config whose screens reference a JSON null cleared names no
// screens file: no splash can be shown, and the host is told why.
TEST_F(KoSplashScreenTest, AGameConfigThatNamesNoScreensFileStopsTheGameWithTheReason) {
    GameConfig(R"("GameScreens": null)");
    StartMachine(std::make_shared<KoStateAppMain>());
    platform::FrameDriver::RunFrames(5, 1.0f / 60.0f);
    const std::optional<std::string>& failure = KoStateSwitchGameScreen::LastScreenFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, "the game config names no screens file");
}

// The minimum time: its time-out is the configured wait in whole
// milliseconds (the skip-title one when the title is skipped); 0 is complete
// before the start.
TEST_F(KoSplashScreenTest, MinimumSplashTimeFollowsTheConfig) {
    struct Case {
        const char* members;
        int timeout;
    };
    for (const Case& c :
         {Case{R"("MinSplashScreenWait": "00:00:03")", 3000}, Case{R"("MinSplashScreenWait": "00:00:01.2509")", 1250},
          Case{R"("SkipTitleDisplay": true, "MinSplashScreenWaitSkippingTitle": "00:00:07")", 7000},
          Case{R"("MinSplashScreenWait": "00:00:00")", 0}}) {
        SCOPED_TRACE(c.members);
        GameConfig(c.members);
        KoSplashTaskFakeLoad task;
        EXPECT_EQ(task.Timeout, c.timeout);
        EXPECT_EQ(task.SummaryString, "Fake loading bar");
        EXPECT_EQ(task.IsComplete(), c.timeout == 0);
    }
}

// While the minimum time runs the bar follows its elapsed fraction; the
// time-out is a success, so the title follows.
TEST_F(KoSplashScreenTest, TheBarFollowsTheMinimumTimeAndItsTimeoutIsASuccess) {
    GameConfig(R"("MinSplashScreenWait": "00:00:02")");
    Launch();
    platform::FrameDriver::RunFrames(30, 1.0f / 60.0f);
    EXPECT_FALSE(TitleShown());
    EXPECT_FLOAT_EQ(SplashView()->Progress(), 0.0f);
    native::NativeClock::Advance(std::chrono::milliseconds(500));
    platform::FrameDriver::RunFrames(2, 1.0f / 60.0f);
    EXPECT_NEAR(SplashView()->Progress(), 0.25f, 1e-3);
    native::NativeClock::Advance(std::chrono::milliseconds(1500));
    ASSERT_TRUE(RunUntil([this] { return TitleShown(); }));
    EXPECT_FALSE(Splash()->RootTask()->HasError());
    EXPECT_FLOAT_EQ(SplashView()->Progress(), 1.0f);
}

// The title's buttons are off screen until the start-up tasks are done and
// the main animation plays in: a tap on Play cannot cut the minimum time.
TEST_F(KoSplashScreenTest, ThePlayButtonComesOnlyWithTheTitle) {
    GameConfig(R"("MinSplashScreenWait": "00:00:02")");
    Launch();
    platform::SceneObject* play = SplashView()->PlayButton()->GetButtonSceneObject();
    platform::FrameDriver::RunFrames(60, 1.0f / 60.0f);
    EXPECT_FALSE(play->GetActiveInHierarchy());
    EXPECT_FALSE(SplashView()->ConnectButton()->GetButtonSceneObject()->GetActiveInHierarchy());
    native::NativeClock::Advance(std::chrono::milliseconds(1999));
    platform::FrameDriver::RunFrames(2, 1.0f / 60.0f);
    EXPECT_FALSE(play->GetActiveInHierarchy());
    native::NativeClock::Advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(RunUntil([this] { return TitleShown(); }));
    EXPECT_TRUE(play->GetActiveInHierarchy());
    platform::EventSystem::Queue(*play, platform::PointerEventKind::Click, {});
    ASSERT_TRUE(RunUntil([this] { return Switch() != nullptr; }));
}

// Play closes the curtain, then switches into the set-up of the current map
// behind the puzzle-to-map loading screen, with the launch data.
TEST_F(KoSplashScreenTest, PlaySwitchesToTheMapSetupBehindTheLoadingScreen) {
    GameConfig(R"("MinSplashScreenWait": "00:00:00")");
    Launch();
    ASSERT_TRUE(RunUntil([this] { return TitleShown(); }));
    auto curtain = VoSceneManager::FindSceneView<KoScreenTransitionView>()->CurtainAnimator();
    EXPECT_EQ(Pose(curtain)->CurrentPose(), Pose::InBeginning);
    // Through the button's own pointer event: the view made the splash its controller.
    platform::EventSystem::Queue(*SplashView()->PlayButton()->GetButtonSceneObject(), platform::PointerEventKind::Click,
                                 {});
    ExpectMapSetupSwitch(Screens()->LoadingPuzzleToMap.Shared().get(), KoStateAppMain::AppMainObject);
    EXPECT_TRUE(Switch()->ShowsLoadingScreenBeforeUnloading());
    EXPECT_EQ(Pose(curtain)->CurrentPose(), Pose::InEnd);
}

// Skipping the title: a restart (no data) sets the logo parade to its end at
// once, still plays the start-up sound, brings the loaded map up to the
// progress map and goes on with the splash's own data; no title report.
TEST_F(KoSplashScreenTest, SkipTitleGoesStraightOnWithTheSplashData) {
    GameConfig(R"("SkipTitleDisplay": true, "MinSplashScreenWaitSkippingTitle": "00:00:00")");
    auto sound = std::make_shared<VoAudioClip>("Startup");
    sound->AddSubClip(std::make_shared<platform::AudioClip>("StartupClip", 1.0f));
    KoSceneFixtures::SetObserver([sound](const std::string& event) {
        if (event != "built Splash") return;
        if (auto object = platform::World::Find("SplashView"))
            if (auto view = object->GetComponent<KoAppSplashView>()) view->SetStartupSound(sound);
    });
    platform::AudioLog::Clear();
    StartMachine(KoMakeSwitchToFreshSplash());
    ASSERT_TRUE(RunUntilActive(KoStateSplashScreen::StateName));
    auto logo = SplashView()->LogoParadeAnimator();
    ExpectMapSetupSwitch(Screens()->LoadingPuzzleToMap.Shared().get(), KoStateSplashScreen::AppSplashObject);
    EXPECT_EQ(Pose(logo)->CurrentPose(), Pose::InEnd);
    EXPECT_EQ(Pose(logo)->SkipEngineFramesOnStart(), 0);
    const auto clips = platform::AudioLog::GetStartedClips();
    EXPECT_NE(std::find(clips.begin(), clips.end(), "StartupClip"), clips.end()) << ::testing::PrintToString(clips);
    EXPECT_TRUE(analytics->events.empty());
}

// A failed content download: with an older loaded map whose content is
// present the player keeps it (no loading screen); otherwise the
// download-failed dialog opens with the splash's object, and its answer
// restarts the splash.
TEST_F(KoSplashScreenTest, AFailedContentDownloadKeepsTheOlderMapOrOpensTheDialog) {
    GameConfig(R"("MinSplashScreenWait": "00:00:00")");
    FailContentDownload();
    VoPlayerManager::Instance().CurrentPlayer();
    Player().MapScreenIndex->SetValue(1);
    Launch();
    ExpectMapSetupSwitch(nullptr, KoStateAppMain::AppMainObject);
    EXPECT_EQ(Player().LoadedMapIndex->Value(), 0);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "HasMissingBundles adventure 1 build 0"), trace.end());
    EXPECT_TRUE(dialogs.empty());
    neighbours->logins.clear();

    for (int current : {0, 1}) {
        SCOPED_TRACE(current);
        machine.reset();
        Clean();
        KoSceneFixtures::Install();
        dialogs.clear();
        // Current map not older, or its content missing too.
        Player().MapScreenIndex->SetValue(current);
        neighbours->bundlesMissing = current == 1;
        Launch();
        ASSERT_TRUE(RunUntil([this] { return !dialogs.empty() && Active() == dialogs[0].get(); }));
        EXPECT_EQ(dialogs[0]->GetName(), "Download Failed Dialog");
        EXPECT_TRUE(IsSentinel(dialogs[0]->started, KoStateSplashScreen::AppSplashObject));
        PopDialog();
        ASSERT_TRUE(RunUntil([this] { return Switch() != nullptr; }));
        EXPECT_NE(dynamic_cast<const KoStateSplashScreen*>(Switch()->NextState()), nullptr);
        EXPECT_FALSE(Switch()->DataFromPrevState().has_value());
        // The fresh splash logs in again, and the download fails again.
        ASSERT_TRUE(RunUntil([this] { return dialogs.size() == 2; }));
        EXPECT_EQ(neighbours->logins, (std::vector<std::string>{"Start Splash", "Start Splash"}));
        neighbours->logins.clear();
    }
}

// Connect: a failed UI log-in warns and shows the error dialog with the
// configured texts, and the title stays; a successful one restarts the
// splash, which then shows no Connect.
TEST_F(KoSplashScreenTest, ConnectFailsToTheErrorDialogOrRestartsTheSplash) {
    GameConfig(R"("MinSplashScreenWait": "00:00:00")");
    bool succeed = false;
    neighbours->login = [&](KoLoginType type, const std::string&) {
        auto task = std::make_shared<KoBackgroundTask>();
        if (type == KoLoginType::Ui)
            task->OnStart = [&](KoBackgroundTask& t) {
                t.SetResult(succeed ? KoBackgroundTaskResult::Success() : KoBackgroundTaskResult::Failure("cancelled"));
                neighbours->authenticated = succeed;
            };
        else
            task->OnStart = [](KoBackgroundTask& t) { t.SetResult(KoBackgroundTaskResult::Success()); };
        return task;
    };
    Launch();
    ASSERT_TRUE(RunUntil([this] { return TitleShown(); }));
    Click(SplashView()->ConnectButton());
    ASSERT_TRUE(RunUntil([this] { return !dialogs.empty() && Active() == dialogs[0].get(); }));
    EXPECT_EQ(neighbours->logins.back(), "Ui Options");
    EXPECT_EQ(dialogs[0]->title, "Error");
    EXPECT_EQ(dialogs[0]->message, "Login failed, please try again.");
    EXPECT_EQ(LogCount("Login failed - Error : cancelled"), 1);
    PopDialog();
    ASSERT_TRUE(RunUntilActive(KoStateSplashScreen::StateName));
    platform::FrameDriver::RunFrames(3, 1.0f / 60.0f);
    EXPECT_EQ(ActiveName(), KoStateSplashScreen::StateName);
    EXPECT_TRUE(ConnectShown());

    succeed = true;
    Click(SplashView()->ConnectButton());
    ASSERT_TRUE(RunUntil([this] { return Switch() != nullptr; }));
    EXPECT_NE(dynamic_cast<const KoStateSplashScreen*>(Switch()->NextState()), nullptr);
    ASSERT_TRUE(RunUntilActive(KoStateSplashScreen::StateName));
    ASSERT_TRUE(RunUntil([this] { return TitleShown(); }));
    platform::FrameDriver::RunFrames(3, 1.0f / 60.0f);
    EXPECT_FALSE(ConnectShown());
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"title_shown", "player_authenticated", "title_shown"}));
}

}  // namespace
