// The boost introduction (the five start boosts in their fixed order, the
// board views kept in step with what they covered and made, the double
// laser's reel columns, delayed boosts) and the goal start (the goal flash
// presentation, a spin during it, the dismiss-early button, a level that
// does not present its goal).

#include <numeric>

#include "KoPuzzleStatesTestSupport.h"
#include "game/config/KoConsumable.h"
#include "game/dialogs/KoGoalFlashDialog.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "game/puzzle/states/KoStateIntroducingBoosts.h"
#include "game/puzzle/states/KoStateShowingGoalStart.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoBoostAnimator.h"

namespace {

// Runs a shipped level frame by frame through its boost introduction and goal start, and checks
// what the player would see against what the rules hold. Each test enables boosts on the player or
// sets flags on the logic, opens the level at a chosen state, then steps frames until a later
// state is active. Boosts have to be enabled before the level opens. Evidence comes from three
// places: animation names polled between frames, the trace of states made and started, and the
// board and dialog views. The fixture's turn state stands where the goal start hands over, so
// reaching "Turn" means the introduction is finished.
class KoBoostsAndGoalStartTest : public KoPuzzleStatesTest {
protected:
    // Dereferences the lookup directly, so it may be used only once a level is open and its scene
    // holds the dialog.
    KoGoalFlashDialog& Flash() { return *VoSceneManager::FindSceneView<KoGoalFlashDialog>(); }
    // A closed dialog stays in the scene with its object inactive, which is why this can still be
    // asked after the flash has gone.
    bool FlashShown() { return Flash().GetSceneObject()->GetActiveSelf(); }
    // Steps frames until the named state is active, noting every change of
    // the boost banner meanwhile.
    std::vector<std::string> BannersUntil(const std::string& state) {
        // Polls after each frame and notes a name only when it differs from the last one noted, so
        // a banner lasting 40 frames gives one entry and empty names between banners give none. If
        // the state is already active no frame is stepped and the list is empty. After 900 frames
        // it returns what it has without failing, leaving the verdict to the caller.
        std::vector<std::string> banners;
        for (int i = 0; i < 900 && ActiveName() != state; ++i) {
            Frames(1);
            const std::string& current = Hud().BoostAnimator.Get()->GetCurrentAnimationName();
            if (!current.empty() && (banners.empty() || banners.back() != current)) banners.push_back(current);
        }
        return banners;
    }
    // Walks the model and asks the view for each occupied layer, so a gem made by a boost but
    // never shown is caught, and so is a view still showing the gem that was there before.
    // Failures are not fatal, so one run lists every square that differs.
    void EveryLayerHasItsView() {
        const KoBoard& board = Logic().Board();
        for (int x = 0; x < board.Dimensions().X; ++x)
            for (int y = 0; y < board.Dimensions().Y; ++y)
                for (int z : board.GetOccupiedZs(x, y))
                    EXPECT_TRUE(Board().HasGemAt({x, y, z}, board.GetGemAt(x, y, z))) << x << "," << y << "," << z;
    }
};

TEST_F(KoBoostsAndGoalStartTest, AllFiveBoostsRunInTheirOrderAndTheBoardFollows) {
    // Enabled in the reverse of the expected order, so the banners can match only if the sequence
    // comes from the game and not from the order of these calls.
    for (ConsumableType type : {ConsumableType::DoubleLaser, ConsumableType::StartSuperwild, ConsumableType::StartBurst,
                                ConsumableType::StartRockets, ConsumableType::StartBomb})
        Player().EnableBoost(type, true);
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1), KoStateIntroducingBoosts::StateName);
    const std::vector<std::string> banners = BannersUntil(KoStateShowingGoalStart::StateName);
    const std::vector<std::string> expected = {"StartBomb", "StartRockets", "StartBurst", "StartSuperwild",
                                               "DoubleLaser"};
    EXPECT_EQ(banners, expected);
    EXPECT_TRUE(Logic().HasDoubleLaser());
    EveryLayerHasItsView();
    // The reels start empty: every column is boosted.
    auto reels = VoSceneManager::FindSceneView<KoReelView>();
    for (int x = 0; x < Logic().Reels().Dimensions().X; ++x)
        EXPECT_EQ(reels->GetSquareAnimator(x, 0, 0)->GetCurrentAnimationName(), "Boosted") << x;
}

// The game torn down while a boost's banner plays or its pieces animate (a
// run stopped at its limit there): the boost's results go back to their pools.
TEST_F(KoBoostsAndGoalStartTest, ABoostCutShortLeavesNoResultsBehind) {
    // Entries handed out and not yet returned. Only the difference between two readings matters:
    // if one entry is created and one repooled in between, the result is unchanged, whatever
    // earlier tests left in the counters.
    auto outstanding = [] {
        const auto& entries = KoMoveResultsStateEntry::Pool();
        return entries.CreatedCount() + entries.SavedCount() - entries.RepooledCount();
    };
    // Three cutting points: as soon as the state is active, one frame later and five frames later.
    // The check on the active state below makes sure the boost really is still running at each of
    // them.
    for (int frames : {0, 1, 5}) {
        const int before = outstanding();
        Player().EnableBoost(ConsumableType::StartBomb, true);
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1), KoStateIntroducingBoosts::StateName);
        Frames(frames);
        ASSERT_EQ(ActiveName(), KoStateIntroducingBoosts::StateName) << frames;
        // The state machine goes first, taking the running boost state with it, then the match
        // controllers are killed. The puzzle controller is removed last because the kill is
        // reached through it.
        machine.reset();
        VoGlobals::Instance().Get<KoPuzzleController>()->KillAllMatchControllers();
        VoGlobals::Instance().Remove<KoPuzzleController>();
        EXPECT_EQ(outstanding(), before) << frames;
        // Each round needs a fresh fixture. Ending on SetUp keeps the calls paired, since the
        // framework runs its own TearDown after the body.
        TearDown();
        SetUp();
    }
}

TEST_F(KoBoostsAndGoalStartTest, TheDoubleLaserBoostsTheReelColumnsOneAfterAnother) {
    Player().EnableBoost(ConsumableType::DoubleLaser, true);
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1), KoStateIntroducingBoosts::StateName);
    auto reels = VoSceneManager::FindSceneView<KoReelView>();
    const int width = Logic().Reels().Dimensions().X;
    // With a single column the order and one-at-a-time checks below would prove nothing.
    ASSERT_GT(width, 1);
    std::vector<int> order;
    int mostAtOnce = 0;
    // Samples the columns after each frame, keeping the order in which they were first seen
    // boosting and the largest number boosting in the same frame.
    for (int i = 0; i < 900 && ActiveName() != KoStateShowingGoalStart::StateName; ++i) {
        Frames(1);
        int boosting = 0;
        for (int x = 0; x < width; ++x) {
            if (reels->GetSquareAnimator(x, 0, 0)->GetCurrentAnimationName() != "Boosting") continue;
            ++boosting;
            if (std::find(order.begin(), order.end(), x) == order.end()) order.push_back(x);
        }
        mostAtOnce = std::max(mostAtOnce, boosting);
    }
    ASSERT_EQ(ActiveName(), KoStateShowingGoalStart::StateName);
    // The expected order is left to right: a width of 5 gives 0, 1, 2, 3, 4.
    std::vector<int> columns(static_cast<std::size_t>(width));
    std::iota(columns.begin(), columns.end(), 0);
    EXPECT_EQ(order, columns);
    EXPECT_EQ(mostAtOnce, 1);
    for (int x = 0; x < width; ++x)
        EXPECT_EQ(reels->GetSquareAnimator(x, 0, 0)->GetCurrentAnimationName(), "Boosted") << x;
}

TEST_F(KoBoostsAndGoalStartTest, WithoutBoostsTheIntroductionOnlyHandsOver) {
    // It hands over in the frame it starts.
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1), KoStateIntroducingPuzzle::StateName);
    EXPECT_TRUE(BannersUntil(KoStateShowingGoalStart::StateName).empty());
    EXPECT_FALSE(Logic().HasDoubleLaser());
}

TEST_F(KoBoostsAndGoalStartTest, DelayedBoostsComeFromTheWaitingStateAndGoBackToIt) {
    Player().EnableBoost(ConsumableType::StartBomb, true);
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1), KoStateIntroducingPuzzle::StateName);
    // Set while the puzzle introduction is still active, before the boost step would start. The
    // trace then has to show that the step was passed over altogether.
    Logic().DelayBoosts = true;
    ASSERT_TRUE(RunUntilActive(KoStateShowingGoalStart::StateName, 600));
    ASSERT_TRUE(RunUntilActive("Turn", 600));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "start Introduce Boosts"), 0);

    // With the flag raised, the waiting state itself sends the turn to the boosts. The banners are
    // then followed until waiting is active again, which shows the way back as well.
    Logic().ApplyBoostsNow = true;
    turn->next = std::make_shared<KoStateWaitingForAction>();
    ASSERT_TRUE(RunUntilActive(KoStateIntroducingBoosts::StateName));
    EXPECT_EQ(BannersUntil(KoStateWaitingForAction::StateName), std::vector<std::string>{"StartBomb"});
    EXPECT_FALSE(Logic().ApplyBoostsNow);
    EveryLayerHasItsView();
}

TEST_F(KoBoostsAndGoalStartTest, TheGoalFlashShowsItsMainAnimationThenClosesAndMovesOn) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1), KoStateShowingGoalStart::StateName);
    EXPECT_TRUE(FlashShown());
    EXPECT_EQ(Flash().GoalList()->GetNumberOfGoalItems(), Hud().GoalList()->GetNumberOfGoalItems());
    // Rules out two empty lists passing the equality above.
    EXPECT_GT(Flash().GoalList()->GetNumberOfGoalItems(), 0);
    ClearTrace();
    const double start = platform::Time::GetTime();
    ASSERT_TRUE(RunUntilActive("Turn", 600));
    // One frame of slack, because the clock is first read when the flash is already up.
    EXPECT_GE(platform::Time::GetTime() - start, KoPuzzleSceneFixtures::GoalFlashSeconds - kFrame);
    EXPECT_FALSE(FlashShown());
    // The laser check is requested by the goal start, but the fixture supplies its turn state for
    // it, hence "new" under one name and "start" under another.
    const KoTrace expected = {"new KoStateCheckingReelLaser", "start Turn"};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(puzzle->phases.back(), KoPuzzlePhase::GoalDismiss);
}

TEST_F(KoBoostsAndGoalStartTest, ASpinDuringThePresentationSkipsItAndTheDialogClosesUnderTheSpin) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1), KoStateShowingGoalStart::StateName);
    Frames(10);
    // The reels are empty: spinning is the only move.
    ASSERT_TRUE(Logic().CanSpin());
    ClearTrace();
    // Only the press is sent, with no release, so the spin has to begin on pointer down. The trace
    // must then lack the laser check, which is the normal way out of the goal start.
    platform::EventSystem::Send(*Hud().SpinButton()->GetButtonSceneObject(), platform::PointerEventKind::Down, {});
    Frames(2);
    const KoTrace expected = {"present UIAction", "new KoStateSpinning", "start KoStateSpinning"};
    EXPECT_EQ(trace, expected);
    EXPECT_FALSE(FlashShown());
    EXPECT_FALSE(Hud().SpinButton()->GetInteractable());
}

TEST_F(KoBoostsAndGoalStartTest, TheSpinDoesNothingInTheGoalStartWhileAShotExists) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    // The spin fills the reels so that a shot exists, which makes CanSpin false, the opposite of
    // the test above.
    Spin();
    ASSERT_FALSE(Logic().CanSpin());
    turn->next = std::make_shared<KoStateShowingGoalStart>();
    ASSERT_TRUE(RunUntilActive(KoStateShowingGoalStart::StateName));
    ClearTrace();
    auto* state = machine->TryPeekStateStack();
    // Calls the state's handler directly, so it is the state's own refusal that is tested,
    // whatever the button would let through. The returned chain is passed on for disposal because
    // the test does not run it.
    VoYieldInstruction::DisposeChain(state->DoProcessButtonPointerDown(Hud().SpinButton()));
    Frames(2);
    EXPECT_EQ(ActiveName(), KoStateShowingGoalStart::StateName);
    EXPECT_TRUE(trace.empty());
}

TEST_F(KoBoostsAndGoalStartTest, TheDismissEarlyButtonCutsThePresentationShort) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1), KoStateShowingGoalStart::StateName);
    Frames(5);
    const double start = platform::Time::GetTime();
    Click(Flash().DismissEarlyButton());
    ASSERT_TRUE(RunUntilActive("Turn", 30));
    // Bounds the time from the click, not from the start of the flash, so the five frames before
    // it do not count.
    EXPECT_LT(platform::Time::GetTime() - start, 0.25);
}

TEST_F(KoBoostsAndGoalStartTest, ALevelThatDoesNotPresentItsGoalPassesStraightThrough) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    Logic().PresentGoal = false;
    // Written through the fixture's turn pointer, so it has to come before that pointer is
    // released on the next line.
    turn->next = std::make_shared<KoStateShowingGoalStart>();
    turn.reset();
    ClearTrace();
    Frames(2);
    const KoTrace expected = {"new KoStateCheckingReelLaser", "start Turn"};
    EXPECT_EQ(trace, expected);
    EXPECT_FALSE(FlashShown());
}

}  // namespace
