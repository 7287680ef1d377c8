// The download wall against a loopback content peer through the download
// service's real client, and the forced-update screen.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets/VoAssetBundleManager.h"
#include "engine/assets/VoDownloadService.h"
#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/core/base/VoLockedSingleton.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/server/VoServer.h"
#include "engine/server/VoServerEnvConfig.h"
#include "engine/server/VoServerSettingsManager.h"
#include "game/backend/KoServerSettingsManager.h"
#include "game/meta/KoDownloadWallViews.h"
#include "game/meta/KoStateDownloadWall.h"
#include "game/meta/KoStateForcedUpdate.h"
#include "game/meta/KoStateMapSetup.h"
#include "game/meta/KoTaskSequence.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/PackagedContent.h"
#include "platform/engine/Runtime.h"
#include "tests/game_meta/KoSplashTestSupport.h"
#include "tests/support/ContentPeer.h"

namespace {

namespace fs = std::filesystem;

class KoDownloadWallTest : public KoSplashFixture {
protected:
    void SetUp() override {
        KoSplashFixture::SetUp();
        platform::AssetBundle::Reset();
        if (VoLockedSingleton<VoServer>::TryGetInstance() != nullptr) {
            VoServer::Instance().InitializeInstance();
        } else {
            VoServer::Instance();
        }
        if (VoLockedSingleton<VoDownloadService>::TryGetInstance() != nullptr) {
            VoDownloadService::Instance().ResetForTests();
        } else {
            VoDownloadService::Instance();
        }
        auto config = VoAppConfig::Instance();
        config->DownloadRequestTimeout->SetValue(TimeSpan::FromMilliseconds(300));
        config->DownloadReadTimeout->SetValue(TimeSpan::FromMilliseconds(300));
        KoServerSettingsManager::SetLumoAppIdSource([] { return std::optional<std::string>("lumo-app-1"); });
        VoPlayerManager::Instance().CurrentPlayer();
    }
    // The current environment's content addresses are the two peers.
    void ServerSettings() {
        VoServerSettingsManager::ClearForTests();
        VoServerEnvConfig::Instance()->Env->SetValue(std::string("TEST"));
        VoServerSettingsManager::AddSetting(std::optional<std::string>("TEST"),
                                            std::make_shared<KoServerSettingsManager::KoServerSettings>(
                                                "game", primary.Url(""), true, primary.Url(""), fallback.Url(""),
                                                primary.Url(""), primary.Url(""), std::nullopt));
    }
    void TearDown() override {
        for (int i = 0; i < 2000 && !VoServer::Instance().EditorOnly_GetRequests().empty(); ++i) Step();
        machine.reset();
        VoServerSettingsManager::ClearForTests();
        VoServerEnvConfig::Instance()->Env->SetAsUndefined(VoValueSource::CodeDefault);
        VoAssetBundleManager::Instance().ResetForTests();
        platform::AssetBundle::Reset();
        KoSplashFixture::TearDown();
    }

    static void Step() {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        platform::FrameDriver::RunFrame(1.0f / 60.0f);
    }
    // Steps frames with real time between them for the peer; false after
    // about five seconds.
    static bool StepUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Step();
        }
        return true;
    }

    // A bundle of the build that adventure 1 needs, served by the peer;
    // the manifest is the downloaded layer.
    void Manifest(const std::vector<std::string>& ids) {
        std::string entries;
        for (const std::string& id : ids) {
            const std::string bytes = BundleBytes(id);
            if (!entries.empty()) entries += ",";
            entries += "\"" + id + "\": {\"Id\": \"" + id + "\", \"FileSize\": " + std::to_string(bytes.size()) +
                       ", \"Md5\": \"" + Md5(bytes) + "\", \"MetaData\": {\"BundleName\": \"" + id +
                       "\", \"MinBuild\": 0, \"MaxBuild\": 0, \"Adventure\": 1}}";
        }
        // The manifest belongs to the app package: the shipped content copied
        // with it.
        const fs::path streaming = folders->root / "streaming";
        fs::copy(platform::PackagedContent::GetStreamingAssetsRoot(), streaming,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::ofstream(streaming / "BuildArtifacts/AssetBundleManifest.voconfig", std::ios::binary)
            << R"({"Build": 7, "Platform": "Android", "AllBundles": {)" + entries + "}}";
        platform::PackagedContent::SetStreamingAssetsRoot(streaming);
        VoAssetDatabase::UnloadAllAssets();
        VoAssetBundleManager::Instance().ResetForTests();
        for (const std::string& id : ids) primary.AddFile(Remote(id), BundleBytes(id));
    }
    static std::string BundleBytes(const std::string& id) {
        const std::string path = (fs::path(platform::Application::GetTemporaryCachePath()) / ("probe-" + id)).string();
        platform::BundleFile::Write(path, {id, {}, {}, {{"Assets/" + id + ".txt", "TextAsset", id + " content"}}});
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string Md5(const std::string& bytes) {
        const std::string path = (fs::path(platform::Application::GetTemporaryCachePath()) / "md5-probe").string();
        std::ofstream(path, std::ios::binary) << bytes;
        return VoFileUtils::FileMd5(path);
    }
    static std::string FileName(const std::string& id) {
        return VoAssetBundleManager::Instance().GetBundleWithTag(id)->FileName();
    }
    static std::string Remote(const std::string& id) { return "/AssetBundles/Android/" + FileName(id); }
    static fs::path Persistent(const std::string& id) {
        return fs::path(platform::Application::GetPersistentDataPath()) / "AssetBundles" / FileName(id);
    }

    void StartWall(int adventure, int puzzle = 0) {
        auto wall = std::make_shared<KoStateDownloadWall>();
        wall->DownloadCriteria.Adventure = adventure;
        wall->DownloadCriteria.Puzzle = puzzle;
        ServerSettings();
        _wall = wall;
        StartMachine(std::make_shared<KoStateSwitchGameScreen>(wall, Screens()->DownloadWall.Shared(), true));
    }
    KoStateDownloadWall* Wall() { return _wall.lock().get(); }
    // The wall's way back: the map-to-map loading screen into the map set-up.
    void ExpectReturn(const KoSentinel* sentinel) {
        ASSERT_TRUE(StepUntil(
            [this] { return Switch() != nullptr && dynamic_cast<const KoStateMapSetup*>(Switch()->NextState()); }));
        const KoStateSwitchGameScreen* sw = Switch();
        EXPECT_NE(dynamic_cast<const KoStateMapSetup*>(sw->NextState()), nullptr);
        EXPECT_EQ(sw->LoadingScreen(), Screens()->LoadingMapToMap.Shared().get());
        EXPECT_EQ(sw->NextScreen(), Player().GetCurrentMapScreen());
        EXPECT_TRUE(sw->UnloadsUnusedAssets());
        EXPECT_TRUE(IsSentinel(sw->DataFromPrevState(), sentinel)) << (sentinel ? sentinel->Name : "none");
    }

    testsupport::ContentPeer primary;
    testsupport::ContentPeer fallback;
    std::weak_ptr<KoStateDownloadWall> _wall;
};

// Nothing missing: back at once with the success of its kind, without a
// request and without the one-second wait.
TEST_F(KoDownloadWallTest, NothingMissingReturnsAtOnceWithItsSuccess) {
    Manifest({"meadow"});
    fs::create_directories(Persistent("meadow").parent_path());
    std::ofstream(Persistent("meadow"), std::ios::binary) << BundleBytes("meadow");
    for (int puzzle : {0, 12}) {
        SCOPED_TRACE(puzzle);
        machine.reset();
        Clean();
        KoSceneFixtures::Install();
        const int frame = platform::Time::GetFrameCount();
        StartWall(1, puzzle);
        ExpectReturn(puzzle != 0 ? KoStateDownloadWall::DownloadPuzzleSuccessObject
                                 : KoStateDownloadWall::DownloadMapSuccessObject);
        EXPECT_LT(platform::Time::GetFrameCount() - frame, 20);
    }
    EXPECT_EQ(primary.RequestCount(Remote("meadow")), 0);
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"download_complete success", "download_complete success"}));
}

// A missing bundle: downloaded from the peer, promoted, and the wall goes
// back with the map's success; the map is brought up to the progress map.
TEST_F(KoDownloadWallTest, DownloadsTheMissingGroupAndContinues) {
    Manifest({"meadow"});
    StartWall(1);
    ExpectReturn(KoStateDownloadWall::DownloadMapSuccessObject);
    EXPECT_EQ(primary.RequestCount(Remote("meadow")), 1);
    EXPECT_TRUE(fs::exists(Persistent("meadow")));
    KoDownloadCriteria criteria;
    criteria.Adventure = 1;
    EXPECT_EQ(KoDlcManager::Instance().GetMissingBundlesForDownloadCriteria(criteria), nullptr);
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"download_complete success"}));
    EXPECT_EQ(LogCount("Download(s) required: "), 1);
}

// Moving to the next map with no switches installed: the game's own. With the
// next map's content present the set-up of the map follows behind the
// map-to-map loading screen; with a bundle missing the wall downloads it.
TEST_F(KoDownloadWallTest, TheNextMapIsReachedThroughTheGamesOwnSwitches) {
    Manifest({"meadow"});
    fs::create_directories(Persistent("meadow").parent_path());
    std::ofstream(Persistent("meadow"), std::ios::binary) << BundleBytes("meadow");
    StartMachine(std::make_shared<KoStateShowNextMap>());
    ASSERT_TRUE(StepUntil([this] { return Switch() != nullptr; }));
    EXPECT_NE(dynamic_cast<const KoStateMapSetup*>(Switch()->NextState()), nullptr);
    EXPECT_EQ(Switch()->LoadingScreen(), Screens()->LoadingMapToMap.Shared().get());
    EXPECT_EQ(Switch()->NextScreen(), Player().GetCurrentMapScreen());

    machine.reset();
    fs::remove(Persistent("meadow"));
    VoAssetBundleManager::Instance().ResetForTests();
    ServerSettings();
    StartMachine(std::make_shared<KoStateShowNextMap>());
    ASSERT_TRUE(StepUntil([this] { return Switch() != nullptr; }));
    const auto* wall = dynamic_cast<const KoStateDownloadWall*>(Switch()->NextState());
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->DownloadCriteria.Adventure, Player().GetProgressAdventureNumber());
    EXPECT_EQ(Switch()->LoadingScreen(), nullptr);
    EXPECT_EQ(Switch()->NextScreen(), Screens()->DownloadWall.Shared().get());
    EXPECT_EQ(std::any_cast<std::shared_ptr<const KoTaskSequence::MapToMapMarker>>(Switch()->DataFromPrevState()),
              KoTaskSequence::MapToMapObject());
    ExpectReturn(KoStateDownloadWall::DownloadMapSuccessObject);
    EXPECT_EQ(primary.RequestCount(Remote("meadow")), 1);
}

// The peer hangs up in the middle of the file: the wall stays up while the
// client retries the rest, nothing partial reaches the bundle folder, and the
// retried file completes the download.
TEST_F(KoDownloadWallTest, APeerClosingMidFileKeepsTheWallUpWhileItRetries) {
    Manifest({"meadow"});
    const std::int64_t size = static_cast<std::int64_t>(BundleBytes("meadow").size());
    primary.SetFault(Remote("meadow"), {.closeAfter = size / 2 + 1});
    StartWall(1);
    ASSERT_TRUE(StepUntil([&] { return primary.RequestCount(Remote("meadow")) >= 1; }));
    for (int i = 0; i < 20 && primary.RequestCount(Remote("meadow")) < 2; ++i) {
        Step();
        // A retry may finish the file within the same frame.
        if (primary.RequestCount(Remote("meadow")) >= 2) break;
        EXPECT_EQ(ActiveName(), KoStateDownloadWall::StateName);
        EXPECT_LT(Wall()->DownloadGroup()->GetProgress(), 1.0f);
        EXPECT_FALSE(fs::exists(Persistent("meadow")));
    }
    ExpectReturn(KoStateDownloadWall::DownloadMapSuccessObject);
    const auto requests = primary.Requests(Remote("meadow"));
    EXPECT_GE(requests.size(), 2u);
    std::ifstream promoted(Persistent("meadow"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(promoted), {}), BundleBytes("meadow"));
    EXPECT_TRUE(fs::exists(Persistent("meadow")));
}

// Every attempt fails (an error status, or the peer hanging up early each
// time): the failed sentinel of its kind after one real second, nothing
// partial promoted, the loaded map left as it was.
class KoDownloadWallFaultTest : public KoDownloadWallTest,
                                public ::testing::WithParamInterface<testsupport::ContentFault> {};

TEST_P(KoDownloadWallFaultTest, AFailedDownloadReturnsWithItsFailureAfterASecond) {
    Manifest({"meadow"});
    primary.SetFault(Remote("meadow"), GetParam());
    fallback.AddFile(Remote("meadow"), BundleBytes("meadow"));
    fallback.SetFault(Remote("meadow"), GetParam());
    StartWall(1, 4);
    ASSERT_TRUE(StepUntil([this] { return LogCount("Error during download, wait and then switch states.") == 1; }));
    const double failedAt = platform::Time::GetUnscaledTime();
    ExpectReturn(KoStateDownloadWall::DownloadPuzzleFailedObject);
    EXPECT_GE(platform::Time::GetUnscaledTime() - failedAt, 1.0 - 1e-3);
    EXPECT_FALSE(fs::exists(Persistent("meadow")));
    EXPECT_EQ(Player().LoadedMapIndex->Value(), 0);
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"download_complete failure"}));
}

// A fault prints its fields, not its bytes (padding and the strings' pointers).
TEST(KoDownloadWallFaultCaseTest, PrintsItsFields) {
    EXPECT_EQ(::testing::PrintToString(testsupport::ContentFault{}), "ContentFault{}");
    EXPECT_EQ(::testing::PrintToString(testsupport::ContentFault{.status = 500, .closeAfter = 10}),
              "ContentFault{status 500, closeAfter 10}");
}

INSTANTIATE_TEST_SUITE_P(Faults, KoDownloadWallFaultTest,
                         ::testing::Values(testsupport::ContentFault{.status = 500},
                                           testsupport::ContentFault{.closeAfter = 10}));

// The download succeeds but a bundle the criteria need went missing in the
// meantime: not complete, so the wall reports a failure and the map does not
// move to content that is absent.
TEST_F(KoDownloadWallTest, ASuccessWithBundlesStillMissingIsNotComplete) {
    Manifest({"meadow", "harbour"});
    fs::create_directories(Persistent("harbour").parent_path());
    std::ofstream(Persistent("harbour"), std::ios::binary) << BundleBytes("harbour");
    primary.SetFault(Remote("meadow"), {.delayBeforeHeaders = std::chrono::milliseconds(100)});
    StartWall(1);
    ASSERT_TRUE(StepUntil([&] { return primary.RequestCount(Remote("meadow")) >= 1; }));
    ASSERT_NE(Wall()->FilesToDownload(), nullptr);
    EXPECT_EQ(Wall()->FilesToDownload()->Count(), 1);
    fs::remove(Persistent("harbour"));
    ExpectReturn(KoStateDownloadWall::DownloadMapFailedObject);
    EXPECT_TRUE(fs::exists(Persistent("meadow")));
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"download_complete failure"}));
}

// Forced update: the store link opens on every press and the state stays.
TEST_F(KoDownloadWallTest, ForcedUpdateOpensTheStoreOnEveryPress) {
    platform::Runtime::Reset();
    StartMachine(std::make_shared<KoStateSwitchGameScreen>(std::make_shared<KoStateForcedUpdate>(),
                                                           Screens()->ForcedUpdate.Shared(), true));
    ASSERT_TRUE(RunUntilActive(KoStateForcedUpdate::StateName));
    auto view = VoSceneManager::FindSceneView<KoForcedUpdateView>();
    ASSERT_NE(view->UpdateButton(), nullptr);
    for (int i = 0; i < 2; ++i) {
        Click(view->UpdateButton());
        platform::FrameDriver::RunFrames(3, 1.0f / 60.0f);
    }
    const std::string link = KoGameConfig::Instance()->AppStoreLinkAndroid->ToString();
    EXPECT_FALSE(link.empty());
    EXPECT_EQ(platform::Runtime::OpenedURLs(), (std::vector<std::string>{link, link}));
    EXPECT_EQ(ActiveName(), KoStateForcedUpdate::StateName);
}

}  // namespace
