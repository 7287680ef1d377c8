// The sign-in offer and reward dialogs over recording account services and
// the shipped sign-in offer config (200 gold, "auth_reward", 5 levels apart).

#include <limits>

#include "game/config/KoConfigAuthOffer.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/KoAuthOfferDialogs.h"
#include "game/scenes/KoFixtureInOutAnimator.h"
#include "platform/engine/Input.h"
#include "tests/game_dialogs/KoAccountDialogsTestSupport.h"

namespace {

using Strings = std::vector<std::string>;

// Both dialogs are tested from the same player state: two puzzles done, the offer set for level 4
// and allowed. With level 3 next and a spacing of 5, a moved offer lands on 8, so the starting 4
// can't be mistaken for a moved value.
class KoAuthOfferDialogsTest : public KoAccountDialogTest {
protected:
    void SetUp() override {
        KoAccountDialogTest::SetUp();
        MakeMapHuds();
        // Main-path level 3 is the next to play.
        Player().PuzzlesCompleted->SetValue(2);
        Player().SetLevelToShowAuthOffer(4);
        Player().SetAllowAuthOffer(true);
    }
    // Only "Escape" is a key here; any other value of how names a button pressed inside root, and
    // root plays no part for the key.
    void Close(const std::string& how, const std::string& root) {
        if (how == "Escape") {
            // Code 27 is the Escape key. The script is only queued, so a frame has to run before
            // the dialog can react.
            platform::Input::PlayKeyScript({{27}});
            Frames(1);
        } else {
            PressIn(root, how);
        }
    }
};

struct DeclineCase {
    const char* label;
    std::string how;
    std::string result;
    // Either 8, which is next level 3 plus spacing 5, or 4, the untouched value from SetUp.
    int nextOffer;
};

class KoAuthOfferCloseTest : public KoAuthOfferDialogsTest, public ::testing::WithParamInterface<DeclineCase> {};

// Each row opens the offer and closes it one way, then checks the popped result, the next offer
// level and the HUDs. Cancel and Escape pop "none" and move the offer, while the other two closes
// pop their own token and leave it at 4.
TEST_P(KoAuthOfferCloseTest, DecliningMovesTheNextOfferOtherClosesDoNot) {
    Open<KoStateAuthOfferDialog>({}, "ConnectForGoldButton");
    EXPECT_EQ(TextIn("AuthenticationOfferDialogView", "GoldAmountText"), "200");
    EXPECT_EQ(bottomSlide->Outs, 1);
    // The top HUD's interactive icons hide while the offer shows.
    EXPECT_FALSE(Active("PlusIcon1"));
    Close(GetParam().how, "AuthenticationOfferDialogView");
    // The checks below read what the close left behind, so they wait until the opener is the
    // active state again.
    ASSERT_TRUE(RunUntilActiveName("Opener"));
    EXPECT_TRUE(Active("PlusIcon1"));
    EXPECT_EQ(OpenerResult(), GetParam().result);
    EXPECT_EQ(Player().GetLevelToShowAuthOffer(), GetParam().nextOffer);
    EXPECT_EQ(bottomSlide->Ins, 1);
    // None of the four closes may reach the account services: no log-in starts without the connect
    // button.
    EXPECT_TRUE(services->AccountCalls().empty());
}

// The label becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, KoAuthOfferCloseTest,
    ::testing::Values(DeclineCase{"Cancel", "CancelButton", "none", 8}, DeclineCase{"Escape", "Escape", "none", 8},
                      DeclineCase{"InvisibleCancel", "InvisibleCancelButton", "CancelButtonPressed", 4},
                      DeclineCase{"Action", "ActionButton", "ActionButtonPressed", 4}),
    [](const auto& info) { return std::string(info.param.label); });

// With five puzzles done the next level would be 6, which the main path doesn't have. The count
// then starts from 0, so the next offer is 0 + 5 = 5 and not 6 + 5 = 11.
TEST_F(KoAuthOfferDialogsTest, BeyondTheMainPathTheNextOfferCountsFromLevelZero) {
    // The shipped content has five main-path levels: the sixth is no spot.
    Player().PuzzlesCompleted->SetValue(5);
    Open<KoStateAuthOfferDialog>({}, "ConnectForGoldButton");
    PressIn("AuthenticationOfferDialogView", "CancelButton");
    ASSERT_TRUE(RunUntilActiveName("Opener"));
    EXPECT_EQ(Player().GetLevelToShowAuthOffer(), 5);
}

// Level 3 plus a spacing of the largest int doesn't fit an int. The sum has to stop at that
// largest value; wrapping to a negative level would bring the offer back at once.
TEST_F(KoAuthOfferDialogsTest, TheWidestSpacingPutsTheNextOfferAtTheLastLevelNumber) {
    // The shipped config is shared by the tests: its spacing is put back.
    struct Spacing {
        // Declared before shipped, whose initializer reads through this pointer.
        std::shared_ptr<KoConfigAuthOffer> offer = KoGameConfig::Instance()->AuthOfferSettings->Value();
        int shipped = offer->LevelsBetweenAuthOffers->Value();
        // A destructor does the restoring because a failed ASSERT returns from the test early, and
        // the changed spacing would then leak into later tests.
        ~Spacing() { offer->LevelsBetweenAuthOffers->SetValue(shipped); }
    } spacing;
    spacing.offer->LevelsBetweenAuthOffers->SetValue(std::numeric_limits<int>::max());
    Open<KoStateAuthOfferDialog>({}, "ConnectForGoldButton");
    PressIn("AuthenticationOfferDialogView", "CancelButton");
    ASSERT_TRUE(RunUntilActiveName("Opener"));
    EXPECT_EQ(Player().GetLevelToShowAuthOffer(), std::numeric_limits<int>::max());
}

TEST_F(KoAuthOfferDialogsTest, ConnectingLogsInAndPopsWithAuthOfferLogin) {
    Open<KoStateAuthOfferDialog>({}, "ConnectForGoldButton");
    Press("ConnectForGoldButton");
    // The task appears once the dialog has asked for the log-in. The test holds it and finishes it
    // by hand, which keeps the log-in pending for the checks in between.
    ASSERT_TRUE(RunUntil([&] { return services->loginTask != nullptr; }));
    EXPECT_EQ(services->AccountCalls(), Strings{"Login Ui AuthOffer"});
    // One log-in at a time.
    EXPECT_FALSE(Interactable("ConnectForGoldButton"));
    services->loginTask->SetResult(KoBackgroundTaskResult::Success());
    ASSERT_TRUE(RunUntilActiveName("Opener"));
    EXPECT_EQ(OpenerResult(), "AuthOfferLogin");
    EXPECT_EQ(EventCount("player_authenticated"), 1);
    // A successful log-in is no decline, so the offer level keeps its starting value.
    EXPECT_EQ(Player().GetLevelToShowAuthOffer(), 4);
}

// The log-in task is never finished here, so a second call could only come from the second tap.
// Three frames give both taps time to be handled.
TEST_F(KoAuthOfferDialogsTest, TwoConnectTapsInOneFrameStartOneLogin) {
    Open<KoStateAuthOfferDialog>({}, "ConnectForGoldButton");
    // Both taps are queued before the dialog handles the first.
    Click("ConnectForGoldButton");
    Click("ConnectForGoldButton");
    Frames(3);
    EXPECT_EQ(services->AccountCalls(), Strings{"Login Ui AuthOffer"});
}

TEST_F(KoAuthOfferDialogsTest, AFailedLoginIsOnlyLoggedAndMayBeTriedAgain) {
    Open<KoStateAuthOfferDialog>({}, "ConnectForGoldButton");
    Press("ConnectForGoldButton");
    ASSERT_TRUE(RunUntil([&] { return services->loginTask != nullptr; }));
    services->loginTask->SetResult(KoBackgroundTaskResult::Failure("no network"));
    // The button coming back is the sign that the dialog has dealt with the failure; the log and
    // the active state are read only after that.
    ASSERT_TRUE(RunUntil([&] { return Interactable("ConnectForGoldButton"); }));
    EXPECT_EQ(LogCount("Login failed - Error : no network"), 1);
    EXPECT_EQ(ActiveName(), KoStateAuthOfferDialog::Name);

    Press("ConnectForGoldButton");
    // The recorded calls add up over the test: one from the failed try and one from the new press.
    EXPECT_EQ(services->AccountCalls(), (Strings{"Login Ui AuthOffer", "Login Ui AuthOffer"}));
    EXPECT_EQ(EventCount("player_authenticated"), 0);
}

TEST_F(KoAuthOfferDialogsTest, AMissingLoginTaskRaisesItsErrorAndTheOfferStays) {
    // Makes the service hand back no task at all, unlike a task that fails. It has to be set
    // before the press that asks for one.
    services->makeLoginTask = false;
    Open<KoStateAuthOfferDialog>({}, "ConnectForGoldButton");
    Press("ConnectForGoldButton");
    Frames(3);
    EXPECT_GE(LogCount("AuthOffer : Null task!"), 1);
    EXPECT_EQ(ActiveName(), KoStateAuthOfferDialog::Name);
    // With no task to wait for, the button must not stay disabled, or the player could never try
    // again.
    EXPECT_TRUE(Interactable("ConnectForGoldButton"));
}

struct RewardCase {
    const char* label;
    std::string how;
    std::string result;
    bool paid;
};

class KoAuthRewardTest : public KoAuthOfferDialogsTest, public ::testing::WithParamInterface<RewardCase> {};

// Gold, reward status, the offer flag and analytics have to agree: a paid row adds 200, marks
// "auth_reward" as claimed, ends the offer and sends one payload, and an unpaid row changes none
// of them.
TEST_P(KoAuthRewardTest, ActionAndEscapePayOnceCancelLeavesTheOfferAllowed) {
    // Read before the dialog opens, so that the check compares the difference and needs no known
    // starting balance.
    const int gold = Player().GetGold();
    Open<KoStateAuthRewardDialog>({}, "ActionButton");
    EXPECT_EQ(TextIn("AuthRewardDialogView", "GoldAmountText"), "200");
    // Kept from before the close, because the end pose of the closing animation is checked after
    // the dialog has gone.
    auto animator = platform::World::Find("RewardAnimator")->GetComponent<KoFixtureInOutAnimator>();
    EXPECT_EQ(animator->CurrentPose(), KoFixtureInOutAnimator::Pose::InEnd);
    Close(GetParam().how, "AuthRewardDialogView");
    ASSERT_TRUE(RunUntilActiveName("Opener"));
    EXPECT_EQ(animator->CurrentPose(), KoFixtureInOutAnimator::Pose::OutEnd);
    EXPECT_EQ(OpenerResult(), GetParam().result);
    EXPECT_EQ(Player().GetGold(), gold + (GetParam().paid ? 200 : 0));
    EXPECT_EQ(Player().GetRewardStatus("auth_reward"), GetParam().paid);
    EXPECT_EQ(Player().CanShowAuthOffer(), !GetParam().paid);
    EXPECT_EQ(analytics->PayloadsWith("auth_reward"), GetParam().paid ? 1 : 0);
    EXPECT_EQ(bottomSlide->Ins, 1);
}

// Escape and the cancel button pop the same token, yet only Escape pays. The result alone
// therefore doesn't tell whether gold was given, which is why each row carries its own paid value.
INSTANTIATE_TEST_SUITE_P(Table, KoAuthRewardTest,
                         ::testing::Values(RewardCase{"Action", "ActionButton", "ActionButtonPressed", true},
                                           RewardCase{"Escape", "Escape", "CancelButtonPressed", true},
                                           RewardCase{"Cancel", "CancelButton", "CancelButtonPressed", false},
                                           RewardCase{"InvisibleCancel", "InvisibleCancelButton", "CancelButtonPressed",
                                                      false}),
                         [](const auto& info) { return std::string(info.param.label); });

// The payment is called directly, twice, without closing the dialog. The second call finds the
// offer allowed again but the reward already claimed, so the total is 200 more than before and not
// 400.
TEST_F(KoAuthOfferDialogsTest, TheRewardIsPaidOnlyOnce) {
    const int gold = Player().GetGold();
    auto reward = Open<KoStateAuthRewardDialog>({}, "ActionButton");
    reward->GiveAuthReward();
    // The flag came back (a merge of an older record), the claim did not.
    Player().SetAllowAuthOffer(true);
    reward->GiveAuthReward();
    EXPECT_EQ(Player().GetGold(), gold + 200);
    EXPECT_FALSE(Player().CanShowAuthOffer());
}

// A reward below zero in the config (a broken file) would take the player's gold.
TEST_F(KoAuthOfferDialogsTest, ARewardBelowZeroPaysNothing) {
    std::shared_ptr<KoConfigAuthOffer> offer = KoGameConfig::Instance()->AuthOfferSettings->Value();
    ASSERT_NE(offer, nullptr);
    // The config object is shared with other tests, so the authored reward is kept and put back
    // right after the payment, ahead of the checks.
    const int authored = offer->GoldReward->Value();
    offer->GoldReward->SetValue(-500);
    const int gold = Player().GetGold();
    auto reward = Open<KoStateAuthRewardDialog>({}, "ActionButton");
    reward->GiveAuthReward();
    offer->GoldReward->SetValue(authored);
    // Adding the raw value would leave the player 500 short. The balance stays as it was, but the
    // reward still counts as claimed and the offer ends, so the same config can't bring it up
    // again.
    EXPECT_EQ(Player().GetGold(), gold);
    EXPECT_TRUE(Player().GetRewardStatus("auth_reward"));
    EXPECT_FALSE(Player().CanShowAuthOffer());
}

}  // namespace
