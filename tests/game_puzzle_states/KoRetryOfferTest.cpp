// The retry and out-of-lives offers inside the puzzle screen: Play restarts
// the level in the same screen, giving up counts an abandon and ends the
// puzzle, the out-of-lives offer's video leads to the retry and its cancel
// ends the puzzle with its own object; the shipped binding makes them.

#include "KoContinueOfferTestSupport.h"
#include "game/backend/KoStateShowingRewardedVideo.h"
#include "game/dialogs/KoStartPuzzleDialogView.h"
#include "game/dialogs/KoStateOutOfLivesRVDialog.h"
#include "game/dialogs/KoStateShowingContinueDialog.h"
#include "game/dialogs/KoStateShowingRetryDialog.h"
#include "game/puzzle/views/KoGemGroupView.h"

namespace {

using Retry = KoStateShowingRetryDialog;
using OutOfLives = KoStateOutOfLivesRVDialog;

// Puts an offer where the turn state would run, on a shipped level, and waits for its button.
// Tests that go through several cases call TearDown and SetUp between them to get a new screen.
class KoRetryOfferTest : public KoLostLevelTest {
protected:
    // Returns void because the fatal assertions used here need a function without a result.
    void OpenRetry(const KoProgressSpot& spot = KoProgressSpot::SpotFromLevelNumber(1)) {
        OpenLevel(spot);
        // The spin gives the restart something to undo: the Play test later expects a level that
        // has not been spun.
        Spin();
        // Cleared once the level is open and spun, so that what those steps traced is not taken
        // for the offer's doing.
        ClearTrace();
        ASSERT_TRUE(StartInPlaceOfTurn(std::make_shared<Retry>(), Retry::Name));
        // The dialog can be active before its button accepts a click, so callers may click only
        // after this wait.
        ASSERT_TRUE(UntilUsable(RetryView().ActionButton()));
    }
    void OpenOutOfLives() {
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
        // The lives are taken away after the level has opened and before the offer starts, so the
        // offer finds a player with none.
        Player().SetLives(0);
        ClearTrace();
        ASSERT_TRUE(StartInPlaceOfTurn(std::make_shared<OutOfLives>(), OutOfLives::Name));
        ASSERT_TRUE(UntilUsable(OutOfLivesView().ActionButton()));
    }
    // Looked up anew on each call, because the view belongs to a scene that TearDown removes
    // between cases; a kept reference would dangle.
    KoStartPuzzleDialogView& RetryView() { return *VoSceneManager::FindSceneView<KoStartPuzzleDialogView>(); }
    KoOutOfLivesRVDialogView& OutOfLivesView() { return *VoSceneManager::FindSceneView<KoOutOfLivesRVDialogView>(); }
    // A button without a label gives "?", so the comparison fails with a readable value instead of
    // a null access.
    static std::string ActionText(IVoButton* button) {
        auto label = button->GetButtonSceneObject()->GetComponentInChildren<VoUIText>(true);
        return label ? label->GetText() : "?";
    }
};

TEST_F(KoRetryOfferTest, PlayRestartsTheLevelInTheSameScreenAndKeepsItsMode) {
    struct Case {
        const char* name;
        bool testLevel;
    };
    for (const Case& c : {Case{"main", false}, Case{"test", true}}) {
        SCOPED_TRACE(c.name);
        OpenRetry(c.testLevel ? KoProgressSpot::SpotFromTestLevelNumber(1) : KoProgressSpot::SpotFromLevelNumber(1));
        // What the map records when it opens a test level.
        if (c.testLevel) Player().PuzzleMode->SetValue(std::string("Test"));
        EXPECT_EQ(ActionText(RetryView().ActionButton()), KoStartPuzzleDialogView::RetryText);
        // Mode and attempts are read before the click, since the restart changes the count. The
        // check is then for one more than before, whatever opening the level had already counted.
        const KoProgressSpot::GameMode mode = Logic().CurrentSpot()->Mode();
        const int attempts = Player().PuzzleAttempts->Value();
        Click(RetryView().ActionButton());
        // Waiting for the introduction first shows that the level really starts over, rather than
        // the dialog closing back into the old turn.
        ASSERT_TRUE(RunUntilActive(KoStateIntroducingPuzzle::StateName, 300));
        ASSERT_TRUE(RunUntilActive("Turn", 600));
        EXPECT_EQ(LevelPlays("restarts"), 1.0);
        EXPECT_EQ(LevelPlays("abandons"), 0.0);
        EXPECT_EQ(Player().PuzzleAttempts->Value(), attempts + 1);
        EXPECT_EQ(Logic().CurrentSpot()->Mode(), mode);
        EXPECT_EQ(Logic().CurrentSpot()->LevelNumber(), 1);
        // A fresh attempt: not spun yet.
        EXPECT_FALSE(Logic().HasPerformedOneSpin());
        EXPECT_TRUE(KoPuzzleController::IsRegistered());
        // The framework sets up a fixture once per test, so the loop renews it by hand. The
        // closing SetUp also leaves a live fixture for the framework's own TearDown after the last
        // case.
        TearDown();
        SetUp();
    }
}

// Builds both places a piece in flight can be in, the board's container and the board's parent,
// then checks that Play empties the one and destroys the piece in the other.
TEST_F(KoRetryOfferTest, PlayClearsTheViewsTheStoppedReplaysLeftInFlight) {
    // A quit confirmed in the middle of a match stops its replay with the
    // pieces it flew to a burst or the goal still on their way.
    OpenRetry();
    const KoGemGroup* gem = Logic().Board().GetGemAt(0, 0, 0);
    ASSERT_NE(gem, nullptr);
    ASSERT_NE(Board().CreateFakeGemView(gem, {0, 0, 0}), nullptr);
    platform::SceneObject& inFlight = *Board()._fakeGemViewParent.Get();
    // Exactly one child also shows that the container was empty before, so the counts below speak
    // for these two pieces alone.
    ASSERT_EQ(inFlight.GetChildCount(), 1);
    // A pattern's slide hands the pieces in flight to the board's parent.
    KoGemGroupView* handedOver = Board().CreateFakeGemView(gem, {0, 0, 0});
    ASSERT_NE(handedOver, nullptr);
    platform::SceneObject* boardParent = Board().GetSceneObject()->GetParent();
    handedOver->GetSceneObject()->SetParent(boardParent, true);
    // Shared ownership keeps the object's memory alive past the restart, so that IsDestroyed can
    // still be asked.
    const auto beside =
        std::static_pointer_cast<platform::SceneObject>(handedOver->GetSceneObject()->shared_from_this());
    // The second piece was created in the container as well; a count of one confirms that it has
    // moved out.
    ASSERT_EQ(inFlight.GetChildCount(), 1);
    Click(RetryView().ActionButton());
    ASSERT_TRUE(RunUntilActive("Turn", 600));
    EXPECT_EQ(inFlight.GetChildCount(), 0);
    EXPECT_TRUE(beside->IsDestroyed());
    // The board hangs under the same parent as the handed-over piece, so clearing everything there
    // would take the board with it.
    EXPECT_TRUE(Board().GetSceneObject()->GetActiveInHierarchy());
}

// The visible button, the invisible one and the escape key must all end the same way: one abandon,
// no fail, one placement and the retry's own end object.
TEST_F(KoRetryOfferTest, GivingUpCountsAnAbandonAndEndsThePuzzleAbandoned) {
    enum class Way { CancelButton, InvisibleCancel, Escape };
    for (Way way : {Way::CancelButton, Way::InvisibleCancel, Way::Escape}) {
        SCOPED_TRACE(static_cast<int>(way));
        OpenRetry();
        // Guards the later check: a flag still set from an earlier case would make it pass without
        // the click doing anything.
        ASSERT_FALSE(Player().GetPuzzleAbandoned());
        // Marks the start, so that Placements reports what giving up adds.
        MarkPlacements();
        if (way == Way::CancelButton) Click(RetryView().CancelButton());
        if (way == Way::InvisibleCancel) Click(RetryView().InvisibleCancelButton());
        if (way == Way::Escape) PressEscape();
        const std::any data = EndData();
        EXPECT_TRUE(KoIsPuzzleSentinel(data, Retry::LevelQuit));
        EXPECT_TRUE(Player().GetPuzzleAbandoned());
        EXPECT_EQ(LevelPlays("abandons"), 1.0);
        EXPECT_EQ(LevelPlays("fails"), 0.0);
        EXPECT_EQ(Placements(), std::vector<std::string>{"try_again_exit"});
        TearDown();
        SetUp();
    }
}

TEST_F(KoRetryOfferTest, CancellingTheOutOfLivesOfferCountsNothingAndEndsWithItsOwnObject) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "cancel");
        // Configured before the offer opens, so the settings are in place when its state starts.
        Configure("", true);
        OpenOutOfLives();
        MarkPlacements();
        if (escape)
            PressEscape();
        else
            Click(OutOfLivesView().CancelButton());
        const std::any data = EndData();
        EXPECT_TRUE(KoIsPuzzleSentinel(data, OutOfLives::OutOfLivesObject));
        // Two dialogs have an end object of the same name. The puzzle's end must be able to tell
        // them apart, so matching the continue dialog's would be wrong.
        EXPECT_FALSE(KoIsPuzzleSentinel(data, KoStateShowingContinueDialog::OutOfLivesObject));
        EXPECT_FALSE(Player().GetPuzzleAbandoned());
        EXPECT_EQ(LevelPlays("abandons"), 0.0);
        EXPECT_EQ(LevelPlays("fails"), 0.0);
        EXPECT_TRUE(Placements().empty());
        TearDown();
        SetUp();
    }
}

// Both cases open and close the video; the reward between the two calls is the sole difference, so
// it alone decides which dialog follows.
TEST_F(KoRetryOfferTest, TheOutOfLivesVideoLeadsToTheRetryOnlyWhenRewarded) {
    for (bool rewarded : {true, false}) {
        SCOPED_TRACE(rewarded ? "rewarded" : "not rewarded");
        Configure("", true);
        OpenOutOfLives();
        Click(OutOfLivesView().ActionButton());
        ASSERT_TRUE(RunUntilActive(KoStateShowingRewardedVideo::StateName));
        ads::RewardedVideoAds& sdk = ads::RewardedVideoAds::Instance();
        EXPECT_EQ(sdk.ShownPlacements(), std::vector<std::string>{"out_of_lives"});
        sdk.Open();
        if (rewarded) sdk.Reward("out_of_lives", "Lives", 1);
        sdk.Close();
        if (rewarded) {
            // The retry dialog first, never straight into the level.
            ASSERT_TRUE(RunUntilActive(Retry::Name));
            // The active name is just text; the cast shows that the state on top really is the
            // retry dialog.
            EXPECT_NE(dynamic_cast<const Retry*>(machine->TryPeekStateStack()), nullptr);
            // One state on the stack means the retry took the offer's place and was not pushed on
            // top of it.
            EXPECT_EQ(machine->StateCount(), 1);
        } else {
            // Without a reward the same offer comes back and must be usable again, so the player
            // can retry the video or cancel.
            ASSERT_TRUE(RunUntilActive(OutOfLives::Name));
            EXPECT_TRUE(UntilUsable(OutOfLivesView().ActionButton()));
        }
        TearDown();
        SetUp();
    }
}

TEST_F(KoRetryOfferTest, TheShippedBindingMakesTheOffersOnTheirScenes) {
    KoShippedPuzzleNeighbours shipped;
    struct Case {
        KoPuzzleStateId id;
        bool hard;
        const char* name;
        std::shared_ptr<VoScene> scene;
    };
    // The two retry rows share a state name and differ in the hard flag, which has to change the
    // scene and nothing else checked here.
    for (const Case& c : {Case{KoPuzzleStateId::ShowingRetryDialog, false, Retry::Name,
                               KoDialogSceneOf(&KoDialogScenes::StartPuzzleDialog, "StartPuzzleDialog")},
                          Case{KoPuzzleStateId::ShowingRetryDialog, true, Retry::Name,
                               KoDialogSceneOf(&KoDialogScenes::StartHardPuzzleDialog, "StartHardPuzzleDialog")},
                          Case{KoPuzzleStateId::OutOfLivesRVDialog, false, OutOfLives::Name,
                               KoDialogSceneOf(&KoDialogScenes::OutOfLivesRVDialog, "OutOfLivesRVDialog")},
                          Case{KoPuzzleStateId::ShowingContinueDialog, false, KoStateShowingContinueDialog::Name,
                               KoDialogSceneOf(&KoDialogScenes::PuzzleOutOfSpins, "PuzzleOutOfSpins")}}) {
        SCOPED_TRACE(std::string(KoPuzzleStateIdName(c.id)) + (c.hard ? " hard" : ""));
        std::shared_ptr<VoState> state = shipped.NewState(c.id, c.hard);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->GetName(), c.name);
        auto* dialog = dynamic_cast<KoDialogStateBase*>(state.get());
        ASSERT_NE(dialog, nullptr);
        // Checked on its own, because two null scenes would compare equal below and hide a missing
        // one.
        ASSERT_NE(c.scene, nullptr);
        // Compares pointers, so the dialog must hold the very same scene object and not one that
        // merely has the same name.
        EXPECT_EQ(dialog->DialogScene(), c.scene);
    }
}

}  // namespace
