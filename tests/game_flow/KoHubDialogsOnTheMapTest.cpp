// The map hub with the game's own set of its dialogs and answers: a failed
// download shows its dialog and the retry asks for the same content again,
// an account conflict opens the copy selection, a log-in brings the reward,
// the log-in offer and the promo link reach their dialogs, and each answer
// leads where the hub sends it.

#include "engine/config/containers/VoList.h"
#include "game/backend/KoBackEnd.h"
#include "game/backend/KoPlayerDataServices.h"
#include "game/dialogs/KoAuthOfferDialogs.h"
#include "game/dialogs/KoDownloadFailedDialog.h"
#include "game/dialogs/KoLumoAdkSelectionDialog.h"
#include "game/dialogs/KoMapHubDialogs.h"
#include "game/dialogs/KoMapTaskDialogs.h"
#include "game/dialogs/KoPromoDialogs.h"
#include "game/meta/KoStateDownloadWall.h"
#include "game/meta/KoStateMainMap.h"
#include "tests/game_dialogs/KoAccountDialogsTestSupport.h"
#include "tests/game_flow/KoTaskDialogTestSupport.h"

namespace {

// The game's neighbours of the hub, with the test's app link and splash.
class KoGameSetHub final : public KoShippedMapHub {
public:
    // Notes the request and then builds the shipped dialog, so tests work with real dialogs and
    // can still see which ones the hub asked for and how often.
    std::shared_ptr<VoState> MakeDialog(KoHubDialog dialog) override {
        made.push_back(dialog);
        return KoShippedMapHub::MakeDialog(dialog);
    }
    // Keeps the state it returns, so a test can read the data the splash was opened with.
    std::shared_ptr<VoState> MakeSwitchToSplash() override { return splash = std::make_shared<KoHeldDialog>("Splash"); }
    std::string CurrentDeepLink() override { return link; }
    void ClearDeepLink() override { link.clear(); }
    // Empty, so a quit asked for by the hub has no effect on the test run.
    void QuitApplication() override {}

    std::vector<KoHubDialog> made;
    std::string link;
    std::shared_ptr<KoHeldDialog> splash;
};

// Keeps the criteria of the download the hub switches to.
class KoRecordingWall final : public IKoMapTransitions {
public:
    VoYieldInstruction* AnimateCurtainClosed() override { return VoYield::ContinueImmediately(); }
    std::shared_ptr<VoAssetBundleInfoList> GetMissingBundles(const KoDownloadCriteria&) override { return nullptr; }
    // The criteria are overwritten by the next request, so tests look at walls as well to be sure
    // there was just one.
    std::shared_ptr<VoState> MakeSwitchToDownloadWall(const KoDownloadCriteria& asked) override {
        criteria = asked;
        ++walls;
        return std::make_shared<KoHeldDialog>("Wall");
    }
    std::shared_ptr<VoState> MakeSwitchToMapSetup() override { return nullptr; }

    KoDownloadCriteria criteria;
    int walls = 0;
};

// Runs the real map hub with its real dialogs. The account services, transitions, app link and
// splash are replaced, so a test can set what the hub finds and read where it goes.
class KoHubDialogsOnTheMapTest : public KoTaskDialogTest {
protected:
    void SetUp() override {
        KoTaskDialogTest::SetUp();
        // Before the shipped timed event, which would open its start dialog first.
        KoPlayerDataServices::SetClock([] { return DateTime(2025, 6, 1, 12, 0, 0, DateTimeKind::Utc); });
        // The back end's monitor runs on the master loop runner, which each
        // test makes afresh: a back end made by an earlier test monitors again.
        const bool backEndExisted = VoLockedSingleton<KoBackEnd>::TryGetInstance() != nullptr;
        // Starting creates the back end when there is none, so whether one existed has to be asked
        // before this call. Asked afterwards, the answer would be yes even in the first test and
        // the monitor would be started a second time.
        KoBackEnd::Start();
        if (backEndExisted) {
            VoMasterLoopRunner::Instance().StartLoop(VoUpdateLoop([] { return KoBackEnd::Instance().MonitorLoop(); }),
                                                     KoBackEnd::MonitorLoopTag, false, VoLoopPhase::Update);
        }
        // Without a conflict the hub does not go to the copy selection, so that is the starting
        // point. The conflict test turns it on before the hub starts.
        services->conflictsWaiting = false;
        KoAccountServices::Set(services);
        KoMetaServices::SetHub(hubNeighbours);
        KoMetaServices::SetTransitions(wall);
        KoMetaServices::SetDialogs(std::make_shared<KoMapTaskDialogs>());
        // Comes after the hub, transitions and dialogs are set, so the map is built with the
        // test's services in place.
        SetUpMap();
    }
    void TearDown() override {
        // The machine ends before the services are cleared, as its states use them.
        machine.reset();
        // The back end lives on after the test, so its tasks are dropped here and cannot carry
        // over into the next one.
        KoBackEnd::Instance().ClearTasksForTests();
        KoMetaServices::Clear();
        KoAccountServices::Set(nullptr);
        KoPlayerDataServices::SetClock(nullptr);
        KoTaskDialogTest::TearDown();
    }

    // The hub pushed over the opener with the data it starts with.
    void StartHub(std::any data = {}) {
        KoOpenerState& opener = StartOpener();
        opener.openData = std::move(data);
        // Hands out the fixture's single hub, so the hub a test refers to is the one that runs.
        opener.open = [this] { return hub; };
    }
    // Clicks the button below a dialog's root once it takes clicks.
    void PressIn(const std::string& root, const std::string& path) {
        // Looks the button up afresh on each call, because the dialog may not exist yet when the
        // wait begins. A missing root gives null.
        auto find = [&]() -> std::shared_ptr<platform::SceneObject> {
            auto object = platform::World::Find(root);
            return object ? object->Find(path) : nullptr;
        };
        auto interactable = [&] {
            auto object = find();
            if (!object || !object->GetActiveInHierarchy()) return false;
            // The first component that is a button decides. An object without one never counts as
            // ready, so the wait runs out and the assertion reports the path.
            for (const auto& component : object->GetComponents())
                if (auto* button = dynamic_cast<IVoButton*>(component.get())) return button->GetInteractable();
            return false;
        };
        for (int i = 0; i < 120 && !interactable(); ++i) Frames(1);
        // A failed assertion only leaves this helper. The calling test carries on and usually
        // fails at its next wait.
        ASSERT_TRUE(interactable()) << root << "/" << path;
        platform::PointerEventData data;
        // The click goes through the event system, as a real one would, instead of calling the
        // button's handler directly.
        platform::EventSystem::Send(*find(), platform::PointerEventKind::Click, data);
        // Gives the dialog one frame to act on the click.
        Frames(1);
    }

    std::shared_ptr<KoGameSetHub> hubNeighbours = std::make_shared<KoGameSetHub>();
    std::shared_ptr<KoRecordingWall> wall = std::make_shared<KoRecordingWall>();
    std::shared_ptr<KoRecordingAccountServices> services = std::make_shared<KoRecordingAccountServices>();
    std::shared_ptr<KoStateMainMap> hub = std::make_shared<KoStateMainMap>();
};

// One row of the retry table: the result the download wall hands back, and the adventure and
// puzzle the retry must ask for.
struct RetryCase {
    const char* label;
    const KoSentinel* wallResult;
    int adventure;
    int puzzle;
};

// Lets the test library print a failing row by its label instead of its raw bytes.
void PrintTo(const RetryCase& row, std::ostream* out) { *out << row.label; }

class KoDownloadRetryTest : public KoHubDialogsOnTheMapTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(KoDownloadRetryTest, AFailedDownloadShowsItsDialogAndTheRetryAsksForTheSameContent) {
    // With four puzzles completed the next one is the fifth, which is the 5 the puzzle row
    // expects. The map row asks for adventure 1 and leaves the puzzle at 0.
    Player().PuzzlesCompleted->SetValue(4);
    StartHub(GetParam().wallResult);
    ASSERT_TRUE(RunUntilActive(KoStateDownloadFailedDialog::Name));
    PressIn("DownloadFailedDialogView", "ActionButton");
    ASSERT_TRUE(RunUntilActive("Wall"));
    EXPECT_EQ(wall->walls, 1);
    // Both numbers are checked in both rows, so a map retry that also named a puzzle would fail.
    EXPECT_EQ(wall->criteria.Adventure, GetParam().adventure);
    EXPECT_EQ(wall->criteria.Puzzle, GetParam().puzzle);
    EXPECT_EQ(wall->criteria.BuildNumber, hubNeighbours->AppBuildNumber());
}

// The label becomes the end of the test's name, so it must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, KoDownloadRetryTest,
                         ::testing::Values(RetryCase{"Map", KoStateDownloadWall::DownloadMapFailedObject, 1, 0},
                                           RetryCase{"Puzzle", KoStateDownloadWall::DownloadPuzzleFailedObject, 0, 5}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(KoHubDialogsOnTheMapTest, ARetryWithoutNetworkShowsTheFailedDialogAgain) {
    StartHub(KoStateDownloadWall::DownloadPuzzleFailedObject);
    ASSERT_TRUE(RunUntilActive(KoStateDownloadFailedDialog::Name));
    // The network is taken away only now, with the first dialog open, so it is the retry that
    // meets the missing connection.
    services->networkLastMeasured = false;
    PressIn("DownloadFailedDialogView", "ActionButton");
    // Waits on the number of dialogs made. Both have the same name, so waiting for the name could
    // be satisfied by the first one still being active.
    for (int i = 0; i < 120 && hubNeighbours->made.size() < 2; ++i) Frames(1);
    EXPECT_EQ(hubNeighbours->made,
              (std::vector<KoHubDialog>{KoHubDialog::DownloadFailed, KoHubDialog::DownloadFailed}));
    ASSERT_TRUE(RunUntilActive(KoStateDownloadFailedDialog::Name));
    // The retry must end at the dialog, without having opened the download wall.
    EXPECT_EQ(wall->walls, 0);
}

TEST_F(KoHubDialogsOnTheMapTest, AnAccountConflictOpensTheSelectionAndAnotherCopyRestartsTheSplash) {
    services->conflictsWaiting = true;
    services->adkInUse = "adk-home";
    // The player holds the same id as the one in use, so "adk-home" is the current copy and
    // "adk-tablet" the other one.
    Player().Adk->SetValue(std::string("adk-home"));
    // Builds a conflict entry whose player name is its id, which keeps the copies distinguishable.
    auto copy = [](const std::string& adk) {
        auto data = std::make_shared<KoPlayerData>("copy-" + adk);
        data->PlayerName->SetValue(adk);
        return std::make_shared<KoAdkConflictEntry>(KoAdkConflictEntry{adk, data});
    };
    services->conflicts = {{"adk-tablet", copy("adk-tablet")}, {"adk-home", copy("adk-home")}};
    StartHub();
    ASSERT_TRUE(RunUntilActive(KoStateLumoAdkSelectionDialog::Name));
    ASSERT_TRUE(RunUntilInteractable("AdkButton_adk-tablet"));
    Click("AdkButton_adk-tablet");
    // Picking another copy first asks for confirmation. The state carries this name, while its
    // view is ConfirmDialogView.
    ASSERT_TRUE(RunUntilActive("Quit Puzzle Dialog"));
    PressIn("ConfirmDialogView", "ActionButton");
    ASSERT_TRUE(RunUntilActive("Splash"));
    EXPECT_EQ(services->resolvedAdks, std::vector<std::string>{"adk-tablet"});
    // The splash opens without data here, unlike after a log-in, where it is given the successful
    // log-in token.
    EXPECT_FALSE(hubNeighbours->splash->opened.has_value());
}

TEST_F(KoHubDialogsOnTheMapTest, ALogInBringsTheRewardOnce) {
    // Allowed beforehand so that the last check proves something: the offer must be gone because
    // the reward was given.
    Player().SetAllowAuthOffer(true);
    const int gold = Player().GetGold();
    StartHub(KoStateMainMap::SuccessfulLogin());
    ASSERT_TRUE(RunUntilActive(KoStateAuthRewardDialog::Name));
    PressIn("AuthRewardDialogView", "ActionButton");
    ASSERT_TRUE(RunUntilActive(KoStateMainMap::StateName));
    // Compares with the gold from before, so the test does not depend on the size of the reward.
    EXPECT_GT(Player().GetGold(), gold);
    EXPECT_FALSE(Player().CanShowAuthOffer());
}

TEST_F(KoHubDialogsOnTheMapTest, ALogInLinkOpensTheOfferAndItsLogInRestartsTheSplashLoggedIn) {
    Player().SetAllowAuthOffer(true);
    StartHub();
    ASSERT_TRUE(RunUntilActive(KoStateMainMap::StateName));
    // The link arrives while the map is already active, so the hub has to notice it during its run
    // and not only at its start.
    hubNeighbours->link = "navigation/login";
    ASSERT_TRUE(RunUntilActive(KoStateAuthOfferDialog::Name));
    PressIn("AuthenticationOfferDialogView", "ConnectForGoldButton");
    // The log-in begins some frames after the click. The test needs its task in hand, since
    // nothing else completes it.
    for (int i = 0; i < 60 && services->loginTask == nullptr; ++i) Frames(1);
    ASSERT_TRUE(services->loginTask);
    services->loginTask->SetResult(KoBackgroundTaskResult::Success());
    ASSERT_TRUE(RunUntilActive("Splash"));
    // The token passes through the splash, so the hub can recognise the log-in when it starts
    // again, as the reward test does directly.
    EXPECT_TRUE(KoStateMainMap::Is(hubNeighbours->splash->opened, KoStateMainMap::SuccessfulLogin()));
}

TEST_F(KoHubDialogsOnTheMapTest, APromoLinkShowsItsRewardAndGrantsIt) {
    const int gold = Player().GetGold();
    StartHub();
    ASSERT_TRUE(RunUntilActive(KoStateMainMap::StateName));
    hubNeighbours->link = "promos/welcome";
    ASSERT_TRUE(RunUntilActive(KoStatePromoRewardDialog::Name));
    // The gold is already there when the dialog appears, 250 more than before. The button only
    // closes the dialog and does not grant it.
    EXPECT_EQ(Player().GetGold(), gold + 250);
    PressIn("PromoRewardDialogView", "ActionButton");
    ASSERT_TRUE(RunUntilActive(KoStateMainMap::StateName));
}

// Every dialog the hub opens is made, and every answer it acts on is told apart.
TEST(KoMapHubDialogsTest, MakesEveryDialogAndTellsEveryAnswerApart) {
    // Relies on StartHardPuzzle being the last value. A dialog added behind it would not be
    // reached by this loop.
    for (int i = 0; i <= static_cast<int>(KoHubDialog::StartHardPuzzle); ++i) {
        const auto dialog = static_cast<KoHubDialog>(i);
        // The selection dialog takes the account's conflicts when it is made.
        if (dialog == KoHubDialog::AdkSelection) continue;
        std::shared_ptr<VoState> state = KoMapHubDialogs::MakeHubDialog(dialog);
        EXPECT_NE(state, nullptr) << "dialog " << i;
        // The state never enters a machine, so the test disposes of it itself.
        if (state) state->Dispose();
    }
    struct Case {
        std::any data;
        KoHubSignal signal;
    };
    // Each row pairs a token with the signal it must give. The last two expect None, which shows
    // that a token the hub does not act on is not mistaken for another.
    const Case cases[] = {
        {KoStateDownloadWall::DownloadMapFailedObject, KoHubSignal::DownloadMapFailed},
        {KoStateDownloadWall::DownloadPuzzleFailedObject, KoHubSignal::DownloadPuzzleFailed},
        {KoStateDownloadWall::DownloadPuzzleSuccessObject, KoHubSignal::DownloadPuzzleSuccess},
        {KoStateAuthOfferDialog::AuthOfferLogin, KoHubSignal::AuthOfferLogin},
        {KoStateLumoAdkSelectionDialog::UpdatedPlayerData, KoHubSignal::UpdatedPlayerData},
        {KoStateDownloadFailedDialog::RetryMapDownload, KoHubSignal::RetryMapDownload},
        {KoStateDownloadFailedDialog::RetryPuzzleDownload, KoHubSignal::RetryPuzzleDownload},
        // A map download that succeeded needs no answer of the hub's own.
        {KoStateDownloadWall::DownloadMapSuccessObject, KoHubSignal::None},
        {KoStateAuthOfferDialog::CancelButtonPressed, KoHubSignal::None},
    };
    for (const Case& entry : cases) {
        // The pointer form of any_cast gives null unless the stored type matches exactly, so the
        // table's tokens must be held as const KoSentinel*. The name is only used to label a
        // failure.
        const auto* token = std::any_cast<const KoSentinel*>(&entry.data);
        EXPECT_EQ(KoMapHubDialogs::Classify(entry.data), entry.signal) << (*token)->Name;
    }
}

}  // namespace
