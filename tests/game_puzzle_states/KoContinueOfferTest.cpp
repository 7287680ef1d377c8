// The continue offer on a lost level: the price and up-sell by the
// continues used, the video offer, paying with gold (exact, short, after
// the shop), the rewarded video, the view's texts, the decline routing and
// a config without continue entries; then applying the continue on the board.

#include "KoContinueOfferTestSupport.h"
#include "game/backend/KoStateShowingRewardedVideo.h"
#include "game/dialogs/KoShopDialog.h"
#include "game/dialogs/KoStateOutOfLivesRVDialog.h"
#include "game/dialogs/KoStateShowingContinueDialog.h"
#include "game/dialogs/KoStateShowingRetryDialog.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "game/puzzle/states/KoStateUsingContinueToken.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/scenes/KoContinueDialogFixtures.h"
#include "game/scenes/KoDialogFixtures.h"

namespace {

using Offer = KoStateShowingContinueDialog;

// The fields carry no outer braces because Configure puts them inside its own. The entry index
// follows the continues used: 100 at first, 200 after one, 300 from two on.
constexpr const char* kThreeLevels =
    R"("ContinueLevels": [{"Cost": 100}, {"Cost": 200, "AddedBursts": ["VBurst"]},
                          {"Cost": 300, "AddedBursts": ["ABurst", "HBurst"]}])";

// Fixture for a lost level with the offer on screen. The tests call Configure first, then
// OpenOffer, or open the level themselves when something must be changed between opening it and
// starting the offer.
class KoContinueOfferTest : public KoLostLevelTest {
protected:
    // Opens level 1 and shows the offer once the given number of continues
    // was used in the attempt.
    void OpenOffer(int continuesUsed = 0) {
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
        // Raises the used count straight through the rules, without payment or state changes. No
        // state replays the returned results here, so they are disposed at once; a null result is
        // skipped.
        for (int i = 0; i < continuesUsed; ++i)
            if (KoMoveResults* results = Logic().AddContinueMoves()) results->Dispose();
        ClearTrace();
        // The ASSERT macros return from the enclosing function on failure, which is why this
        // helper has to return void.
        ASSERT_TRUE(StartInPlaceOfTurn(std::make_shared<Offer>(), Offer::Name));
        // The offer being active is not enough: its buttons take clicks later, so a test that
        // clicked right away could lose the click.
        ASSERT_TRUE(UntilUsable(View().ActionButton()));
    }
    // Looks the dialog up on each call and dereferences the result, so it may be used only while
    // an offer is in the scene. A reference kept from before a TearDown must not be used again.
    KoContinueDialog& View() { return *VoSceneManager::FindSceneView<KoContinueDialog>(); }
    // A missing label reads as "?", so the comparison fails with a readable text instead of a
    // crash.
    static std::string Text(VoUIText* label) { return label != nullptr ? label->GetText() : "?"; }
    // A null object counts as not shown, so an expected false also holds when the view has no such
    // node.
    bool Active(platform::SceneObject* object) { return object != nullptr && object->GetActiveSelf(); }
    int Tokens() { return Player().GetPowerupTotal(ConsumableType::ContinueToken); }
    // The bursts at the play field's top layer.
    int Bursts() {
        // Looks at layer 0 and at the first piece of a group, so a square adds at most one to the
        // count. Empty squares and groups without pieces add nothing.
        const KoBoard& board = Logic().Board();
        int count = 0;
        for (int x = 0; x < board.Dimensions().X; ++x)
            for (int y = 0; y < board.Dimensions().Y; ++y) {
                const KoGemGroup* group = board.GetGemAt(x, y, 0);
                const KoGemPiece* top = group != nullptr && group->GetPieceCount() > 0 ? group->GetPieceAt(0) : nullptr;
                if (top != nullptr && top->HasTag(KoGemPiece::Tag::Burst)) ++count;
            }
        return count;
    }
    // Every gem group at the play field's top layer has its view.
    void ExpectBoardShown() {
        // The check runs from the model to the views: a square without a group is skipped, and a
        // view must stand for exactly the group the model has there.
        const KoBoard& board = Logic().Board();
        for (int x = 0; x < board.Dimensions().X; ++x)
            for (int y = 0; y < board.Dimensions().Y; ++y)
                if (const KoGemGroup* group = board.GetGemAt(x, y, 0)) {
                    EXPECT_TRUE(Board().HasGemAt({x, y, 0}, group)) << x << "," << y;
                }
    }
};

TEST_F(KoContinueOfferTest, ThePriceUpSellAndVideoFollowTheContinuesUsed) {
    struct Case {
        const char* table;
        int used;
        const char* price;
        bool node2, node3, video;
    };
    const char* single = R"("ContinueLevels": [{"Cost": 700}])";
    for (const Case& c :
         {Case{kThreeLevels, 0, "100", false, false, true}, Case{kThreeLevels, 1, "200", true, false, false},
          Case{kThreeLevels, 2, "300", true, true, false},
          // The last entry repeats for every later offer.
          Case{kThreeLevels, 3, "300", true, true, false}, Case{kThreeLevels, 5, "300", true, true, false},
          // With one entry every offer is the first one.
          Case{single, 2, "700", false, false, true}}) {
        SCOPED_TRACE(std::to_string(c.used) + " used, price " + c.price);
        // The ad is available in all rows, so a hidden video comes from the entry reached and not
        // from a missing ad. With the single table, two used continues still land on the first
        // entry, and the video stays.
        Configure(c.table, true);
        OpenOffer(c.used);
        KoContinueDialog& view = View();
        EXPECT_EQ(Text(view.GoldAmountLabel()), c.price);
        EXPECT_EQ(Active(view.UpSellNodeContainer2()), c.node2);
        EXPECT_EQ(Active(view.UpSellNodeContainer3()), c.node3);
        EXPECT_EQ(Active(view.WatchVideoContainer()), c.video);
        // The rows share one test body, so the world is rebuilt by hand between them. The last
        // SetUp leaves a live world for the TearDown that the test framework runs itself.
        TearDown();
        SetUp();
    }
}

TEST_F(KoContinueOfferTest, TheFirstOfferShowsNoVideoWithoutAnAd) {
    // Same table and same first offer as the row that shows the video above; just the ad and its
    // config fields are left out.
    Configure(kThreeLevels, false);
    OpenOffer();
    EXPECT_FALSE(Active(View().WatchVideoContainer()));
}

TEST_F(KoContinueOfferTest, TheViewShowsTheGoalsNeededAndTheExtraMoves) {
    struct Case {
        const char* name;
        int turns;
        bool clearGoal;
        const char* goals;
        const char* turnsText;
        const char* number;
    };
    for (const Case& c : {Case{"fresh goal", 5, false, KoContinueDialogFixtures::ManyGoalsText,
                               KoContinueDialogFixtures::PluralTurnText, "+5"},
                          Case{"one move, no goal event", 1, true, KoContinueDialogFixtures::FewGoalsText,
                               KoContinueDialogFixtures::SingularTurnText, "+1"}}) {
        SCOPED_TRACE(c.name);
        Configure(std::string(kThreeLevels) + R"(, "TurnsForContinuing": )" + std::to_string(c.turns));
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
        // The name has to change after the level is open and before the offer starts. With no
        // event found, the goal list stays empty and the text for few goals is expected.
        if (c.clearGoal) Logic().GoalEventName = "no such event";
        // Four digits, so that the label also shows the thousands separator.
        Player().SetGold(1234);
        ASSERT_TRUE(StartInPlaceOfTurn(std::make_shared<Offer>(), Offer::Name));
        ASSERT_TRUE(UntilUsable(View().ActionButton()));
        KoContinueDialog& view = View();
        EXPECT_EQ(Text(view.GoalsNeededLabel()), c.goals);
        EXPECT_EQ(Text(view.ExtraTurnsLabel()), c.turnsText);
        EXPECT_EQ(Text(view.NumberOfExtraTurnsLabel()), c.number);
        EXPECT_EQ(Text(view.GoldDisplayLabel()), "1,234");
        // The fixture's list keeps the items it was given, which lets the test look at them; any
        // other list type gives null and stops here.
        auto* goals = dynamic_cast<KoFixtureGoalList*>(view.GoalList());
        ASSERT_NE(goals, nullptr);
        EXPECT_EQ(goals->Items.empty(), c.clearGoal);
        // Nothing is met on a fresh attempt.
        EXPECT_TRUE(goals->CompletedItems.empty());
        // The offer asked for the out-of-spins music and locked the HUD.
        EXPECT_FALSE(Hud().QuitButton()->GetInteractable());
        TearDown();
        SetUp();
    }
}

TEST_F(KoContinueOfferTest, GoldEqualToThePriceBuysTheContinueAndTheBoardGetsItsBursts) {
    Configure(R"("ContinueLevels": [{"Cost": 100, "AddedBursts": ["VBurst", "ABurst"]}], "TurnsForContinuing": 3)");
    OpenOffer();
    // The boundary case: 100 gold against a price of 100 must be enough. It is set with the offer
    // already open, so the payment has to use the balance at the click.
    Player().SetGold(100);
    const int moves = Logic().MovesRemaining();
    const int bursts = Bursts();
    // Forgets the placements logged so far, so the empty list expected below speaks for the
    // purchase alone.
    MarkPlacements();
    Click(View().ActionButton());
    ASSERT_TRUE(RunUntilActive(KoStateWaitingForAction::StateName, 600));
    // Bought and spent at once.
    EXPECT_EQ(Player().GetGold(), 0);
    // The gold buys a continue token and the continue consumes it, so neither may be left over.
    EXPECT_EQ(Tokens(), 0);
    EXPECT_EQ(Logic().MovesRemaining(), moves + 3);
    EXPECT_EQ(Logic().ContinuesUsed(), 1);
    EXPECT_EQ(Hud().DisplayedMoveCount(), moves + 3);
    // Both entries of AddedBursts must be on the board: two more bursts than before the click.
    EXPECT_EQ(Bursts(), bursts + 2);
    ExpectBoardShown();
    EXPECT_EQ(Placements(), std::vector<std::string>{});
    // A continued level is still being played, so it must not be counted as a failure.
    EXPECT_EQ(LevelPlays("fails"), 0.0);
}

TEST_F(KoContinueOfferTest, AContinueWithoutBurstsOnlyAddsMoves) {
    Configure(R"("ContinueLevels": [{"Cost": 10}])");
    OpenOffer();
    Player().SetGold(50);
    const int moves = Logic().MovesRemaining();
    Click(View().ActionButton());
    ASSERT_TRUE(RunUntilActive(KoStateWaitingForAction::StateName, 600));
    EXPECT_EQ(Player().GetGold(), 40);
    // TurnsForContinuing is not set here, so the five moves come from the config's own value; a
    // change of that value changes this expectation.
    EXPECT_EQ(Logic().MovesRemaining(), moves + 5);
    ExpectBoardShown();
}

// The game torn down while the continue's pieces animate (a run stopped at
// its limit there): the continue's results go back to their pools.
TEST_F(KoContinueOfferTest, AContinueCutShortWhileItsPiecesAnimateLeavesNoResultsBehind) {
    // With piece views the covered pieces take their time to leave.
    KoPuzzleSceneFixtures::InstallPieceViews();
    Configure(R"("ContinueLevels": [{"Cost": 10, "AddedBursts": ["VBurst", "ABurst"]}])");
    OpenOffer();
    Player().SetGold(50);
    // Entries now in use: those newly created plus those reused, less those returned. For example
    // 3 created, 2 reused and 4 returned leave 1.
    auto outstanding = [] {
        const auto& entries = KoMoveResultsStateEntry::Pool();
        return entries.CreatedCount() + entries.SavedCount() - entries.RepooledCount();
    };
    // Taken with the offer open, so entries already in use at that point do not disturb the
    // comparison.
    const int before = outstanding();
    Click(View().ActionButton());
    ASSERT_TRUE(RunUntilActive(KoStateUsingContinueToken::StateName, 300));
    Frames(10);
    // Guards the test's premise: had the state already finished after ten frames, the teardown
    // below would no longer interrupt anything.
    ASSERT_EQ(machine->TryPeekStateStack()->GetName(), KoStateUsingContinueToken::StateName);
    // Destroys the machine with the state still on its stack, so the results must be given back
    // without the state reaching its normal end.
    machine.reset();
    EXPECT_EQ(outstanding(), before);
}

TEST_F(KoContinueOfferTest, ShortGoldOpensTheShopAndAPurchaseThereRetriesThePayment) {
    struct Case {
        const char* name;
        int goldBought;
        bool continues;
    };
    for (const Case& c : {Case{"enough bought", 1, true}, Case{"still short", 0, false}}) {
        SCOPED_TRACE(c.name);
        Configure(kThreeLevels);
        OpenOffer();
        Player().SetGold(99);
        Click(View().ActionButton());
        ASSERT_TRUE(RunUntilActive(KoStateShopDialog::Name));
        // A refused payment takes no gold and gives no token.
        EXPECT_EQ(Player().GetGold(), 99);
        EXPECT_EQ(Tokens(), 0);
        // Stands in for the purchase itself. The price is 100, so 99 + 1 pays and leaves 0, while
        // 99 + 0 is still one short.
        Player().SetGold(99 + c.goldBought);
        // Both cases return the same answer from the shop, so the balance alone decides whether
        // the offer goes on or stays.
        PopTop(KoStateShopDialog::PurchaseButtonPressed);
        if (c.continues) {
            ASSERT_TRUE(RunUntilActive(KoStateWaitingForAction::StateName, 600));
            EXPECT_EQ(Player().GetGold(), 0);
            EXPECT_EQ(Logic().ContinuesUsed(), 1);
        } else {
            // Still short, the player ends up at the offer with usable buttons, gold untouched and
            // no continue counted.
            ASSERT_TRUE(RunUntilActive(Offer::Name));
            EXPECT_TRUE(UntilUsable(View().ActionButton()));
            EXPECT_EQ(Player().GetGold(), 99);
            EXPECT_EQ(Logic().ContinuesUsed(), 0);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(KoContinueOfferTest, ARewardedVideoSpendsItsTokenAndAnUnrewardedOneLeavesTheOffer) {
    for (bool rewarded : {true, false}) {
        SCOPED_TRACE(rewarded ? "rewarded" : "not rewarded");
        Configure(kThreeLevels, true);
        OpenOffer();
        // Without gold the continue can be paid for by the video's token alone.
        Player().SetGold(0);
        Click(View().WatchVideoButton());
        ASSERT_TRUE(RunUntilActive(KoStateShowingRewardedVideo::StateName));
        ads::RewardedVideoAds& sdk = ads::RewardedVideoAds::Instance();
        EXPECT_EQ(sdk.ShownPlacements(), std::vector<std::string>{"continue"});
        // The test plays the ad's part by hand: it opens, may grant the reward, then closes.
        // Closing without a reward must lead back to the offer.
        sdk.Open();
        if (rewarded) sdk.Reward("continue", "ContinueToken", 1);
        sdk.Close();
        if (rewarded) {
            ASSERT_TRUE(RunUntilActive(KoStateWaitingForAction::StateName, 600));
            // The token granted by the video is already spent when the turn is back.
            EXPECT_EQ(Tokens(), 0);
            EXPECT_EQ(Logic().ContinuesUsed(), 1);
        } else {
            ASSERT_TRUE(RunUntilActive(Offer::Name));
            EXPECT_TRUE(UntilUsable(View().ActionButton()));
            EXPECT_EQ(Logic().ContinuesUsed(), 0);
        }
        TearDown();
        SetUp();
    }
}

// One way to decline: the player's situation, the button or key used, and the state expected next.
struct KoDeclineRow {
    const char* Name;
    int Lives;
    bool Unlimited;
    bool TestLevel;
    bool Video;
    bool Escape;
    // The state the decline starts.
    const char* Expected;
};

class KoContinueDeclineTest : public KoContinueOfferTest, public ::testing::WithParamInterface<KoDeclineRow> {};

TEST_P(KoContinueDeclineTest, DecliningCountsAFailureAndRoutesByLives) {
    const KoDeclineRow& row = GetParam();
    Configure(kThreeLevels, row.Video);
    OpenLevel(row.TestLevel ? KoProgressSpot::SpotFromTestLevelNumber(1) : KoProgressSpot::SpotFromLevelNumber(1));
    Player().SetLives(row.Lives);
    if (row.Unlimited) Player().TriggerUnlimitedLives(30);
    // Read before the decline because the failure placement carries this number in its name.
    const int attempts = Player().PuzzleAttempts->Value();
    ASSERT_TRUE(StartInPlaceOfTurn(std::make_shared<Offer>(), Offer::Name));
    ASSERT_TRUE(UntilUsable(View().ActionButton()));
    MarkPlacements();
    if (row.Escape)
        PressEscape();
    else
        Click(View().CancelButton());

    const std::string expected = row.Expected;
    // The puzzle end hands over to the screen switch, so the test waits for that state and reads
    // the data passed on. The marker must be the offer's own, not the one of the out-of-lives
    // video dialog.
    if (expected == KoStatePuzzleEnd::StateName) {
        const std::any data = EndData();
        EXPECT_TRUE(KoIsPuzzleSentinel(data, Offer::OutOfLivesObject));
        EXPECT_FALSE(KoIsPuzzleSentinel(data, KoStateOutOfLivesRVDialog::OutOfLivesObject));
    } else {
        ASSERT_TRUE(RunUntilActive(expected));
        // It replaced the offer at the bottom of the stack.
        EXPECT_EQ(machine->StateCount(), 1);
        EXPECT_EQ(Logic().ContinuesUsed(), 0);
    }
    // Holds for all routes: declining counts one failure and logs one placement, whichever dialog
    // follows.
    EXPECT_EQ(LevelPlays("fails"), 1.0);
    EXPECT_EQ(Placements(), std::vector<std::string>{"level_failed_" + std::to_string(attempts)});
}

// Lives, unlimited lives or a test level lead to the retry. The unlimited and test level rows have
// 0 lives and an available video, which shows that these two come before the video dialog. With
// none of them the video decides between that dialog and the puzzle end.
INSTANTIATE_TEST_SUITE_P(
    Routes, KoContinueDeclineTest,
    ::testing::Values(
        KoDeclineRow{"WithLives", 2, false, false, false, false, KoStateShowingRetryDialog::Name},
        KoDeclineRow{"EscapeWithLives", 2, false, false, false, true, KoStateShowingRetryDialog::Name},
        KoDeclineRow{"WithUnlimitedLives", 0, true, false, true, false, KoStateShowingRetryDialog::Name},
        KoDeclineRow{"OnATestLevel", 0, false, true, true, false, KoStateShowingRetryDialog::Name},
        KoDeclineRow{"WithoutLivesWithAVideo", 0, false, false, true, false, KoStateOutOfLivesRVDialog::Name},
        KoDeclineRow{"WithoutLivesOrVideo", 0, false, false, false, false, KoStatePuzzleEnd::StateName},
        KoDeclineRow{"EscapeWithoutLivesOrVideo", 0, false, false, false, true, KoStatePuzzleEnd::StateName}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(KoContinueOfferTest, DecliningAHardLevelOffersTheRetryOnTheHardScene) {
    Configure(std::string(kThreeLevels) + R"(, "UseHardLevelSettings": true)");
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(5));
    // Makes sure the level really counts as hard; otherwise the scene check below would test the
    // wrong case.
    ASSERT_TRUE(Logic().IsHardLevel());
    ASSERT_TRUE(StartInPlaceOfTurn(std::make_shared<Offer>(), Offer::Name));
    ASSERT_TRUE(UntilUsable(View().ActionButton()));
    Click(View().CancelButton());
    ASSERT_TRUE(RunUntilActive(KoStateShowingRetryDialog::Name));
    const auto* retry = dynamic_cast<const KoStateShowingRetryDialog*>(machine->TryPeekStateStack());
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->DialogScene(), KoDialogSceneOf(&KoDialogScenes::StartHardPuzzleDialog, "StartHardPuzzleDialog"));
}

TEST_F(KoContinueOfferTest, AConfigWithoutContinueEntriesDeclinesAtOnceWithALoggedError) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    // A downloaded config whose table came out empty.
    KoGameConfig::Instance()->ContinueLevels->Clear();
    // With lives left the decline leads to the retry dialog, as in the routes above.
    Player().SetLives(2);
    // Waits for the retry dialog directly and never touches View(), since the offer declines
    // without waiting for a click.
    ASSERT_TRUE(StartInPlaceOfTurn(std::make_shared<Offer>(), KoStateShowingRetryDialog::Name));
    EXPECT_EQ(LogCount("the continue offer is declined"), 1);
    EXPECT_EQ(LevelPlays("fails"), 1.0);
}

}  // namespace
