// The close of a turn: the goal chain advances and the turn goes to the
// queued patterns, a new goal's start, victory, the continue offer or the
// next action, the first that applies winning.

#include <algorithm>
#include <string>
#include <vector>

#include "KoPuzzleStatesTestSupport.h"
#include "game/backend/KoPlayerData.h"
#include "game/config/KoConfigHilightSlide.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/states/KoStateCheckingGameOver.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoGoalList.h"
#include "game/puzzle/views/KoGoalListItem.h"
#include "platform/engine/UI.h"

namespace {

class KoCheckingGameOverTest : public KoPuzzleStatesTest {
protected:
    void SetUp() override {
        KoPuzzleStatesTest::SetUp();
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
        ASSERT_FALSE(Logic().GoalEventName.empty());
        puzzle->states[KoPuzzleStateId::ApplyingPatterns] = [this] {
            patterns = std::make_shared<KoRecordingState>("KoStateApplyingPatterns", Recorder());
            return patterns;
        };
    }
    void QueuePattern() { Logic().QueuedPatterns_WaitForAction.push_back({"pattern", {0, 0}, {0, 0}}); }
    // The level's goal becomes the queued next one after an earlier goal.
    void AdvanceGoal() {
        const std::string goal = Logic().GoalEventName;
        Logic().GoalEventName = "Earlier goal";
        Logic().NextGoalEventName = goal;
        // The goal start then hands over at once, to the laser check (the turn state here).
        Logic().PresentGoal = false;
    }
    void EndGoalChain() { Logic().NextGoalEventName.clear(); }
    void UseAllMoves() {
        Logic().InfiniteMoves = false;
        while (Logic().MovesRemaining() > 0) Logic().UseMove();
    }
    // Starts the check from the turn state; the frames until the state after it is active.
    int RunCheck(const std::string& expected) {
        turn->next = std::make_shared<KoStateCheckingGameOver>();
        Frames(1);
        int frames = 0;
        while (ActiveName() == KoStateCheckingGameOver::StateName && frames < 300) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(ActiveName(), expected);
        return frames;
    }
    double Completes() { return Player().LevelPlays->GetDouble("completes", 0.0); }

    std::shared_ptr<KoRecordingState> patterns;
};

struct Decision {
    const char* name;
    bool pattern;
    enum class Goal { Kept, Advanced, ChainEnded } goal;
    bool noMovesLeft;
    const char* expected;
};

class KoGameOverDecisionTest : public KoCheckingGameOverTest, public ::testing::WithParamInterface<Decision> {};

// Patterns before a goal change before a win before a loss before waiting.
TEST_P(KoGameOverDecisionTest, FirstApplyingRuleDecides) {
    const Decision& row = GetParam();
    if (row.pattern) QueuePattern();
    if (row.goal == Decision::Goal::Advanced) AdvanceGoal();
    if (row.goal == Decision::Goal::ChainEnded) EndGoalChain();
    if (row.noMovesLeft) UseAllMoves();
    ClearTrace();
    RunCheck(row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KoGameOverDecisionTest,
    ::testing::Values(Decision{"PatternBeforeGoalChange", true, Decision::Goal::Advanced, true,
                               "KoStateApplyingPatterns"},
                      Decision{"PatternBeforeWin", true, Decision::Goal::ChainEnded, false, "KoStateApplyingPatterns"},
                      Decision{"GoalChangeBeforeLoss", false, Decision::Goal::Advanced, true, "Turn"},
                      Decision{"WinBeatsLossOnTheLastMove", false, Decision::Goal::ChainEnded, true,
                               "KoStateVictoryCelebrationStart"},
                      Decision{"Loss", false, Decision::Goal::Kept, true, "KoStateShowingContinueDialog"},
                      Decision{"NeitherWaitsForTheNextAction", false, Decision::Goal::Kept, false,
                               KoStateWaitingForAction::StateName}),
    [](const ::testing::TestParamInfo<Decision>& info) { return std::string(info.param.name); });

TEST_F(KoCheckingGameOverTest, PatternStepLearnsWhetherTheGoalChanged) {
    QueuePattern();
    const std::string goal = Logic().GoalEventName;
    AdvanceGoal();
    RunCheck("KoStateApplyingPatterns");
    ASSERT_NE(patterns, nullptr);
    const bool* changed = std::any_cast<bool>(&patterns->data);
    ASSERT_NE(changed, nullptr);
    EXPECT_TRUE(*changed);
    EXPECT_EQ(Logic().GoalEventName, goal);
}

TEST_F(KoCheckingGameOverTest, GoalChangeShowsTheNewGoalsStart) {
    const std::string goal = Logic().GoalEventName;
    AdvanceGoal();
    ClearTrace();
    RunCheck("Turn");
    EXPECT_EQ(Logic().GoalEventName, goal);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "new KoStateCheckingReelLaser"), trace.end());
}

TEST_F(KoCheckingGameOverTest, PatternWithoutGoalChangeHandsOnFalse) {
    QueuePattern();
    RunCheck("KoStateApplyingPatterns");
    ASSERT_NE(patterns, nullptr);
    const bool* changed = std::any_cast<bool>(&patterns->data);
    ASSERT_NE(changed, nullptr);
    EXPECT_FALSE(*changed);
}

struct ShownGoal {
    const char* name;
    const char* goal;
    // What the item shows before the check: its required count, or the
    // condition's own count stepped this many times.
    bool shownComplete;
    int steps;
};

class KoGoalCountAtRestTest : public KoCheckingGameOverTest, public ::testing::WithParamInterface<ShownGoal> {};

// A goal that fired and stays the goal (no next goal queued) counts again
// from its reset, and a board count's item is stepped by every piece that
// flies to it: back at rest the items show the rules' own counts.
TEST_P(KoGoalCountAtRestTest, ItemsShowTheRulesCountsWhenTheTurnRests) {
    const ShownGoal& row = GetParam();
    Logic().GoalEventName = Logic().NextGoalEventName = row.goal;
    KoGameEvent* goal = Logic().LevelDefinition().GetNamedEvent(row.goal);
    ASSERT_NE(goal, nullptr);
    ASSERT_NE(Hud().GoalList(), nullptr);
    Hud().GoalList()->SetGoal(goal);
    KoGoalListItem* item = Hud().GoalList()->GetGoalItemAtIndex(0);
    const KoEventCondition* condition = goal->GetCondition(0);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(condition, nullptr);
    if (row.shownComplete) item->UpdateGoal(condition, condition->GetRequiredProgress());
    for (int step = 0; step < row.steps; ++step) item->IncrementGoal(condition);
    ASSERT_NE(item->GetPartialProgress(), condition->GetProgress());
    RunCheck(KoStateWaitingForAction::StateName);
    EXPECT_FLOAT_EQ(item->GetPartialProgress(), condition->GetProgress());
    ASSERT_NE(item->_goalStatusText.Get(), nullptr);
    EXPECT_EQ(item->_goalStatusText->GetText(),
              condition->GetGoalText(condition->GetProgress(), !item->IsVerbose(),
                                     KoGameConfig::Instance()->LightWeightViewTable.get()));
}

INSTANTIATE_TEST_SUITE_P(Rows, KoGoalCountAtRestTest,
                         ::testing::Values(ShownGoal{"FiredGoalThatStays", "GoalBlue", true, 0},
                                           ShownGoal{"SteppedBoardCount", "GoalClear", false, 3}),
                         [](const ::testing::TestParamInfo<ShownGoal>& info) { return std::string(info.param.name); });

// A plain turn goes back to waiting at once; a won one counts the completion
// and pauses before the celebration; a lost one pauses before the offer.
TEST_F(KoCheckingGameOverTest, WaitingFollowsAtOnceAndTheEndsAfterAPause) {
    EXPECT_LE(RunCheck(KoStateWaitingForAction::StateName), 2);
}

TEST_F(KoCheckingGameOverTest, LastGoalCompletedWinsAfterThePause) {
    const double before = Completes();
    EndGoalChain();
    const int frames = RunCheck("KoStateVictoryCelebrationStart");
    EXPECT_GE(frames, static_cast<int>(KoStateCheckingGameOver::EndPause / kFrame) - 1);
    EXPECT_TRUE(Logic().IsWon());
    EXPECT_EQ(Completes(), before + 1.0);
}

TEST_F(KoCheckingGameOverTest, LossPausesAndCountsNoCompletion) {
    const double before = Completes();
    UseAllMoves();
    const int frames = RunCheck("KoStateShowingContinueDialog");
    EXPECT_GE(frames, static_cast<int>(KoStateCheckingGameOver::EndPause / kFrame) - 1);
    EXPECT_EQ(Completes(), before);
}

// With the game's own states a win goes on into the victory celebration,
// whose start hands over to the goal-completed step at once.
TEST_F(KoCheckingGameOverTest, AWinGoesOnIntoTheVictoryCelebration) {
    KoPuzzleNeighbours::Set(std::make_shared<KoStandInPuzzleNeighbours>());
    EndGoalChain();
    RunCheck("ShowingGoalCompleted");
    EXPECT_EQ(LogCount("is available"), 0);
}

// The goal-advancement hooks are presented after the wait-for-action ones,
// and only when there are some.
TEST_F(KoCheckingGameOverTest, NoGoalAdvancementHooksPresentsNothingHere) {
    puzzle->phases.clear();
    RunCheck(KoStateWaitingForAction::StateName);
    EXPECT_EQ(std::count(puzzle->phases.begin(), puzzle->phases.end(), KoPuzzlePhase::GoalAdvancementDone), 0);
}

TEST_F(KoCheckingGameOverTest, GoalAdvancementHooksFollowTheWaitForActionOnes) {
    Logic().DimmerSlides_GoalAdvancementDone.push_back(std::make_shared<KoConfigHilightSlide>());
    puzzle->phases.clear();
    turn->next = std::make_shared<KoStateCheckingGameOver>();
    Frames(3);
    const std::vector<KoPuzzlePhase> expected{KoPuzzlePhase::WaitForAction, KoPuzzlePhase::GoalAdvancementDone};
    ASSERT_GE(puzzle->phases.size(), 2u);
    EXPECT_EQ(std::vector<KoPuzzlePhase>(puzzle->phases.begin(), puzzle->phases.begin() + 2), expected);
    EXPECT_TRUE(Logic().DimmerSlides_GoalAdvancementDone.empty());
}

}  // namespace
