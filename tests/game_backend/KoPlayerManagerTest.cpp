// The player manager: switching players on the social login's changes, the
// save-file migrations, the set-up of a new current player, and the login,
// logout and server-request tasks.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/assets/VoAssetBundleManager.h"
#include "engine/assets/VoNetwork.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/server/VoServerHttpRequest.h"
#include "game/backend/KoBackEnd.h"
#include "game/backend/KoBgTaskHlv.h"
#include "game/backend/KoBgTasks.h"
#include "game/backend/KoPlayerManager.h"
#include "tests/game_backend/KoGameServerTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Drives the player manager through social logins, save files and background tasks, then reads
// back the current player, the files on disk and the number of set-ups. The login tests follow one
// path: files and a last player id are put in place, the manager is reset and started, the social
// user is reported, and the current player is checked. The task tests build or request tasks and
// look at their dependencies and results, often before the back end starts them. Players, tasks
// and bundles are held by singletons, so the order of reset, start and login within a test decides
// what it sees.
class KoPlayerManagerTest : public KoGameServerTest {
protected:
    void SetUp() override {
        KoGameServerTest::SetUp();
        // The first hook counts set-ups, which lets a test tell a switch that set a player up from
        // one that did not.
        KoPlayerManager::SetUserSetupHooks({[this] { ++setUps; }, [this](bool limit) { consent = limit; }});
        KoPlayerManager::Instance().ResetForTests();
    }
    void TearDown() override {
        // The installed hooks capture this fixture, so they are replaced before it is destroyed;
        // left in place, a later call would reach a dead object.
        KoPlayerManager::SetUserSetupHooks({});
        KoGameServerTest::TearDown();
    }

    // The path is worked out at each call and so follows the persistent data folder in use at that
    // moment. The id "U" gives PlayerData/U.voconfig.
    static fs::path FileOf(const std::string& id) {
        return fs::path(platform::Application::GetPersistentDataPath()) / "PlayerData" / (id + ".voconfig");
    }
    // The file holds the puzzle count and nothing else. Giving each file of a case its own count
    // shows afterwards which file the current player was loaded from.
    void SaveFile(const std::string& id, int puzzles) {
        folders->Persistent("PlayerData/" + id + ".voconfig",
                            "{\"PuzzlesCompleted\": " + std::to_string(puzzles) + "}");
    }
    static int Puzzles() { return KoPlayerManager::Data()->PuzzlesCompleted->Value(); }
    static std::string CurrentId() { return VoPlayerManager::Instance().CurrentPlayer().PlayerId(); }
    // The back end starts with what the engine stored, then the social user logs in.
    void StartAndLogIn(const std::string& user, bool authenticated) {
        // The reset makes the following start count as a first launch, even when the manager has
        // already been used in the same test.
        KoPlayerManager::Instance().ResetForTests();
        KoPlayerManager::Start();
        // The user and the token answer are put in place before the notification goes out, so that
        // they are ready for whatever it sets off.
        SdkUser(user, authenticated);
        TokenAnswer("tok");
        Notify("HLV_LUMO_USER_DID_LOGIN");
    }

    int setUps = 0;
    bool consent = false;
};

// Each case is a small save folder and one login. A player without a file takes over the previous
// player's progress and the old file disappears; a player who has a file keeps it, and the old
// file stays as well.
TEST_F(KoPlayerManagerTest, SavedPlayersMigrateWithoutOverwriting) {
    struct Case {
        const char* name;
        std::optional<std::string> lastPlayer;
        bool lastAuthenticated;
        std::vector<std::pair<std::string, int>> files;
        std::string user;
        bool authenticated;
        int expectedPuzzles;
        std::vector<std::string> expectedFiles;
        std::vector<std::string> goneFiles;
    };
    // In the first case U has no file, so the 7 puzzles of local move to U and local is gone. In
    // the second U already has 3 puzzles, so 3 is expected and local keeps its 7 on disk.
    const Case cases[] = {
        {"upgrade over a build without a last player",
         std::nullopt,
         false,
         {{"local", 7}},
         "U",
         true,
         7,
         {"U"},
         {"local"}},
        {"upgrade when the user has a file",
         std::nullopt,
         false,
         {{"local", 7}, {"U", 3}},
         "U",
         true,
         3,
         {"U", "local"},
         {}},
        {"a guest saved as local", "local", false, {{"local", 7}}, "G", false, 7, {"G"}, {"local"}},
        {"a guest who signs in", "G", false, {{"G", 7}}, "A", true, 7, {"A"}, {"G"}},
        {"a guest who signs in to an account with a file",
         "G",
         false,
         {{"G", 7}, {"A", 2}},
         "A",
         true,
         2,
         {"A", "G"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files left by the previous case would look like existing saves of this one, for example
        // A after the guest who signs in, and would turn a move into a keep.
        FreshFolders();
        if (c.lastPlayer) {
            // Without a last player nothing is stored at all, which differs from storing "local":
            // the first two cases have to find the local file without being told its id.
            VoPlayerManager::SetLastPlayerId(c.lastPlayer);
            VoPlayerManager::SetLastPlayerAuth(c.lastAuthenticated);
        }
        // The files have to exist before the current player is first asked for, because that call
        // loads the player.
        for (const auto& [id, puzzles] : c.files) SaveFile(id, puzzles);
        // The engine loads the last player on demand before the social login reports.
        if (c.lastPlayer) {
            EXPECT_EQ(CurrentId(), *c.lastPlayer);
        }
        StartAndLogIn(c.user, c.authenticated);
        EXPECT_EQ(CurrentId(), c.user);
        EXPECT_EQ(VoPlayerManager::Instance().CurrentPlayer().Authenticated(), c.authenticated);
        // The count proves that the contents came along, which the file checks below cannot show.
        EXPECT_EQ(Puzzles(), c.expectedPuzzles);
        for (const std::string& id : c.expectedFiles) EXPECT_TRUE(fs::exists(FileOf(id))) << id;
        for (const std::string& id : c.goneFiles) EXPECT_FALSE(fs::exists(FileOf(id))) << id;
        // The next case logs in again through a notification, so the listeners are installed anew
        // once the SDK has been reset.
        Sdk().ResetForTests();
        Login().InstallHlvNotificationListeners();
    }
}

TEST_F(KoPlayerManagerTest, TheFirstChangeWithAUserSwitchesAndSetsUpLaterOnesOnlyForAnotherUser) {
    KoPlayerManager::Instance().ResetForTests();
    KoPlayerManager::Start();
    // No social user is known yet. The change must neither set anybody up nor use up the initial
    // launch login, or the real login that follows would be taken for a later one.
    Login().DispatchLumoLoginStatusChangeEvent();
    EXPECT_EQ(setUps, 0) << "no user id: no switch";
    EXPECT_TRUE(KoPlayerManager::Instance().InitialLaunchLogin());

    LogInAtStartUp();
    EXPECT_EQ(setUps, 1);
    EXPECT_FALSE(KoPlayerManager::Instance().InitialLaunchLogin());
    EXPECT_EQ(CurrentId(), "u1");
    // The ADK fetched after the login came with a change of its own.
    Login().DispatchLumoLoginStatusChangeEvent();
    // The user is still u1, so the second change leaves the count at 1.
    EXPECT_EQ(setUps, 1);
    // These two values come from the set-up, as a fresh record holds -1 for the level.
    EXPECT_EQ(KoPlayerManager::Data()->LevelNumberToShowAuthOffer->Value(), 8);
    EXPECT_EQ(KoPlayerManager::Data()->AuthOfferRemainingAutoAppearances->Value(), 3);
    EXPECT_FALSE(KoPlayerManager::Data()->InstallDate->IsUndefined());
}

TEST_F(KoPlayerManagerTest, AnAdkThatDiffersFromTheSavedOneIsWarnedAboutAndStored) {
    LogInAtStartUp(R"({"currentAppDataKey":"B"})");
    // The pointer is kept across the switch below, which works because the same user stays
    // current.
    KoPlayerData* data = KoPlayerManager::Data();
    // The login brought the key B. Storing A makes the saved and the current key differ when
    // SwitchPlayers compares them.
    data->Adk->SetValue(std::string("A"));
    // 12 and 1 differ from the 8 and 3 that a set-up writes, so a repeated set-up would show.
    data->LevelNumberToShowAuthOffer->SetValue(12);
    data->AuthOfferRemainingAutoAppearances->SetValue(1);
    KoPlayerManager::Instance().SwitchPlayers();
    EXPECT_TRUE(
        Logged("KoPlayerManager: Current ADK value differs from previously saved value. Saved = A  Current ADK = B"));
    EXPECT_EQ(data->Adk->Value(), "B");
    // Set up already: the sign-in offer fields stay.
    EXPECT_EQ(data->LevelNumberToShowAuthOffer->Value(), 12);
    EXPECT_EQ(data->AuthOfferRemainingAutoAppearances->Value(), 1);
}

// An id becomes part of a file path, and "../escape" would lead out of the PlayerData folder. The
// switch is refused with a log line, even for an authenticated user, and the local player stays
// with its 4 puzzles.
TEST_F(KoPlayerManagerTest, ASocialIdThatIsNoFileNameSwitchesNothing) {
    SaveFile("local", 4);
    VoPlayerManager::SetLastPlayerId(std::string("local"));
    StartAndLogIn("../escape", true);
    EXPECT_EQ(CurrentId(), "local");
    EXPECT_EQ(Puzzles(), 4);
    EXPECT_TRUE(Logged("KoPlayerManager: Cannot switch to the player id '../escape'"));
}

TEST_F(KoPlayerManagerTest, LoginTasksDownloadUnlessStartedFromTheUi) {
    auto& manager = KoPlayerManager::Instance();
    const auto ui = manager.Login(KoHlvSdkLogin::LoginType::Ui, "Options", nullptr);
    EXPECT_FALSE(ui->DownloadBundles());
    // The size is asserted first because front() on an empty list is undefined behaviour.
    ASSERT_EQ(ui->Dependencies()->size(), 1u);
    const auto* social = dynamic_cast<KoBgTaskHlvLogin*>(ui->Dependencies()->front().get());
    ASSERT_NE(social, nullptr);
    EXPECT_EQ(social->LoginType, KoHlvSdkLogin::LoginType::Ui);
    EXPECT_EQ(social->UiTag, "Options");
    EXPECT_EQ(ui->SummaryString, "Main Login");
    // Sequential matters once a download is added: it has to run after the social login.
    EXPECT_EQ(ui->ExecutionType(), KoBackgroundTask::DependentExecution::Sequential);

    const auto start = manager.Login(KoHlvSdkLogin::LoginType::Start, "Splash", nullptr);
    EXPECT_TRUE(start->DownloadBundles());
    EXPECT_NE(dynamic_cast<KoBgTaskHlvLogin*>(start->Dependencies()->front().get()), nullptr);
}

TEST_F(KoPlayerManagerTest, AFailedSocialLoginEndsTheMainLoginWithoutADownload) {
    auto login = std::make_shared<KoBgTaskLogin>(true);
    int done = 0;
    login->OnCompletion = [&](KoBackgroundTask&) { ++done; };
    // The social task is built around a result that already holds an error, so the main login
    // learns of the failure while the dependency is being added.
    login->AddDependency(std::make_shared<KoBgTaskHlvLogin>(
        std::make_shared<KoBgTaskHlvLoginResult>(std::make_exception_ptr(std::runtime_error("social failed")))));
    ASSERT_NE(login->Result(), nullptr);
    EXPECT_EQ(login->Result()->ErrorMessage(), "social failed");
    // The single dependency is the social task; a download would have been the second.
    EXPECT_EQ(login->Dependencies()->size(), 1u) << "no download";
    KoBackEnd::Instance().StartTask(login);
    // The result was known before the start, yet OnCompletion still reports it once the back end
    // has the task.
    EXPECT_TRUE(RunUntil([&] { return done == 1; }, 10));
}

TEST_F(KoPlayerManagerTest, ASuccessfulSocialLoginHasItsResultAtOnceAndFinishesAfterTheDownload) {
    VoPlayerManager::Instance().CurrentPlayer();
    auto login = std::make_shared<KoBgTaskLogin>(true);
    int done = 0;
    login->OnCompletion = [&](KoBackgroundTask&) { ++done; };
    // A result built without an exception counts as success.
    login->AddDependency(std::make_shared<KoBgTaskHlvLogin>(std::make_shared<KoBgTaskHlvLoginResult>()));
    ASSERT_NE(login->Result(), nullptr);
    EXPECT_FALSE(login->Result()->IsError());
    // One dependency was added by hand. The second is the download, which the login appended to
    // itself on seeing the social login succeed.
    ASSERT_EQ(login->Dependencies()->size(), 2u);
    const auto download = std::dynamic_pointer_cast<KoBgTaskDownloadBundles>(login->Dependencies()->back());
    ASSERT_NE(download, nullptr);
    // Finished only with the download (which, with nothing missing, ended at its start).
    EXPECT_EQ(login->IsComplete(), download->IsComplete());
    // Having a result is not the same as having reported it: the callback has not run before
    // StartTask.
    EXPECT_EQ(done, 0);
    KoBackEnd::Instance().StartTask(login);
    ASSERT_TRUE(RunUntil([&] { return done == 1; }, 10));
    EXPECT_TRUE(download->IsComplete());
    EXPECT_EQ(download->SummaryString,
              "Downloading asset bundles (" + download->Criteria().ToString() + ")  No download required");
    EXPECT_EQ(download->Criteria().Adventure, 1);
    EXPECT_FALSE(download->HasError());
}

TEST_F(KoPlayerManagerTest, AManifestNamingAMissingDependencyFailsTheDownloadTaskNotItsStarter) {
    // Bundle a names a dependency that has no entry of its own in the manifest.
    folders->Packaged("BuildArtifacts/AssetBundleManifest.voconfig",
                      R"({"AllBundles": {"a": {"Id": "a", "Hash": "h", "Dependencies": ["gone"],
                                              "MetaData": {"BundleName": "a"}}}})");
    // The reset makes the manager read the manifest just written; the one at the end keeps that
    // manifest from later tests.
    VoAssetBundleManager::Instance().ResetForTests();
    VoPlayerManager::Instance().CurrentPlayer();
    auto download = std::make_shared<KoBgTaskDownloadBundles>();
    // The failure has to end up in the task's own result. An exception passing through StartTask
    // would hit the caller instead.
    EXPECT_NO_THROW(KoBackEnd::Instance().StartTask(download));
    EXPECT_TRUE(download->IsComplete());
    ASSERT_NE(download->Result(), nullptr);
    const std::string message = download->Result()->ErrorMessage().value_or("");
    EXPECT_NE(message.find("'gone'"), std::string::npos) << message;
    VoAssetBundleManager::Instance().ResetForTests();
}

TEST_F(KoPlayerManagerTest, ALogoutFailsWithItsFailedDependencysMessage) {
    const auto created = KoPlayerManager::Instance().Logout(nullptr);
    ASSERT_EQ(created->Dependencies()->size(), 1u);
    EXPECT_NE(dynamic_cast<KoBgTaskHlvLogout*>(created->Dependencies()->front().get()), nullptr);

    auto logout = std::make_shared<KoBgTaskLogout>();
    // The generic task is finished from the start, so adding it settles the logout at once and no
    // back end is needed.
    logout->AddDependency(std::make_shared<KoBgTaskGeneric>(KoBackgroundTaskResult::Failure("logout refused")));
    ASSERT_NE(logout->Result(), nullptr);
    EXPECT_EQ(logout->Result()->ErrorMessage(), "logout refused");

    auto fine = std::make_shared<KoBgTaskLogout>();
    fine->AddDependency(std::make_shared<KoBgTaskGeneric>(KoBackgroundTaskResult::Success()));
    ASSERT_NE(fine->Result(), nullptr);
    EXPECT_FALSE(fine->Result()->IsError());
}

TEST_F(KoPlayerManagerTest, AServerRequestTaskTimesOutAndIgnoresTheLateResponse) {
    server.ScriptStall(testsupport::GameServerPeer::MinimumBuildRoute);
    // The request may wait 60 seconds and the task only 10000 milliseconds. Advancing the clock by
    // 12000 lands between the two, so the task gives up while the request is still open.
    VoAppConfig::Instance()->ServerRequestTimeout->SetValue(TimeSpan::FromSeconds(60));
    auto request = std::make_shared<VoServerHttpRequest>(server.BaseUrl() + "login/getMinimumBuild/v1",
                                                         VoServerHttpRequest::RequestType::GET, VoHttpHeaders{},
                                                         std::nullopt, std::nullopt, nullptr);
    auto task = std::make_shared<KoBgTaskServerRequest>(request);
    task->Timeout = 10000;
    KoBackEnd::Instance().StartTask(task);
    EXPECT_EQ(task->SummaryString, "KoBgTaskServerRequest: Request: " + server.BaseUrl() + "login/getMinimumBuild/v1");
    RunSeconds(1);
    native::NativeClock::Advance(std::chrono::milliseconds(12000));
    ASSERT_TRUE(RunUntil([&] { return task->Result() != nullptr; }, 10));
    EXPECT_EQ(task->Result()->ErrorMessage(), "Timeout");
    server.ReleaseStalls();
    // The late answer does reach the request. The task has to keep the outcome it already
    // reported.
    ASSERT_TRUE(RunUntil([&] { return request->Response() != nullptr; }));
    RunSeconds(1);
    EXPECT_EQ(task->Result()->ErrorMessage(), "Timeout");

    // An answer in time is the task's outcome.
    auto answered = std::make_shared<VoServerHttpRequest>(server.BaseUrl() + "login/getMinimumBuild/v1",
                                                          VoServerHttpRequest::RequestType::GET, VoHttpHeaders{},
                                                          std::nullopt, std::nullopt, nullptr);
    auto ok = std::make_shared<KoBgTaskServerRequest>(answered);
    KoBackEnd::Instance().StartTask(ok);
    ASSERT_TRUE(RunUntil([&] { return ok->Result() != nullptr; }));
    EXPECT_FALSE(ok->Result()->IsError());
}

}  // namespace

namespace {

TEST_F(KoPlayerManagerTest, AGuestPlaysOfflineWithoutTheGameServer) {
    layer.SetFacts(native::NativeDeviceFacts{.internetReachable = false});
    // The changed facts are picked up by this call, so it follows SetFacts here and again at the
    // end.
    VoNetwork::Instance().UpdateNetworkStatus();
    KoPlayerManager::Start();
    SdkUser("guest-1", false);
    Notify("HLV_LUMO_USER_DID_LOGIN");
    EXPECT_EQ(CurrentId(), "guest-1");
    EXPECT_FALSE(KoPlayerManager::IsAuthenticated());

    // The start-up login: the social login is done already, no download without bundles missing.
    auto login = KoPlayerManager::Instance().Login(KoHlvSdkLogin::LoginType::Start, "Splash", nullptr);
    KoBackEnd::Instance().StartTask(login);
    ASSERT_TRUE(RunUntil([&] { return login->IsComplete(); }, 20));
    EXPECT_FALSE(login->HasError());
    // The gold gives the save something that was earned while offline.
    KoPlayerManager::Data()->AddGold(5, "test", 0, nullptr, nullptr);
    KoPlayerManager::SaveCurrentPlayer();
    EXPECT_TRUE(fs::exists(FileOf("guest-1")));
    // Ten seconds give a login to the game server time to happen before its absence is checked.
    RunSeconds(10);
    EXPECT_EQ(LoginCount(), 0u);
    EXPECT_FALSE(KoPlayerManager::Instance().IsLoggedIn());
    // The network state belongs to a singleton and would otherwise leave the next test offline.
    layer.SetFacts(native::NativeDeviceFacts{});
    VoNetwork::Instance().UpdateNetworkStatus();
}

}  // namespace
