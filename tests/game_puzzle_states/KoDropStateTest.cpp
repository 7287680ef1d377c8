// The drop's replay on hand-made drop lists over a shipped level's board:
// steps of one group that continue each other join into one slide, a turn
// to the side starts a second slide whose landing plays the diagonal
// cleanup, a slide whose landing time has passed gets the shortest time,
// steps without speed or distance neither stall the drop nor give an
// endless slide, and a goal's recount updates its goal item.

#include <algorithm>
#include <cmath>
#include <limits>

#include "KoPuzzleStatesTestSupport.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
#include "game/puzzle/results/KoMoveResultsGoalProgress.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "game/puzzle/states/KoStateDrop.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGoalList.h"
#include "game/puzzle/views/KoGoalListItem.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "platform/engine/SceneObject.h"

namespace {

using Moved = KoMoveResultsGemGroupMoved;

// A drop that replays the list it was given in place of the rules' drop.
class KoGivenDrop final : public KoStateDroppingPieces {
public:
    explicit KoGivenDrop(KoMoveResults* drop) : _drop(drop) {}
    ~KoGivenDrop() override {
        if (_drop != nullptr) _drop->Dispose();
    }

protected:
    KoMoveResults* TakeDropResults() override { return std::exchange(_drop, nullptr); }

private:
    KoMoveResults* _drop;
};

struct Step {
    int Dx, Dy;  // from the previous step's end
    // Starts this long after the previous step's end (0: joined).
    float Gap = 0.0f;
    float Speed = 5.0f;
};

class KoDroppingPiecesTest : public KoPuzzleStatesTest {
protected:
    void SetUp() override {
        KoPuzzleStatesTest::SetUp();
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
        // A group at the top of some column with its view in the grid.
        const KoBoard& board = Logic().Board();
        for (int x = 0; x + 1 < board.Dimensions().X && group == nullptr; ++x)
            if (KoGemGroup* gem = board.GetGemAt(x, 0, 0); gem != nullptr && Board().GetViewForGem(gem) != nullptr) {
                group = gem;
                column = x;
            }
        ASSERT_NE(group, nullptr);
    }
    float Travel(VoPointInt3d from, VoPointInt3d to, float speed) {
        return platform::Vector3::Distance(Board().GetAlignerForPoint(from), Board().GetAlignerForPoint(to)) / speed;
    }
    // The group's steps from (column, 0), each starting at the previous end plus its gap.
    KoMoveResults* Steps(const std::vector<Step>& steps) {
        KoMoveResults* root = KoMoveResultsStateEntry::GetFromPool(0.0f, KoMoveResultsStateEntryReason::PieceDrop);
        VoPointInt3d at(column, 0, 0);
        float time = 0.0f;
        for (const Step& step : steps) {
            const VoPointInt3d to = at + VoPointInt3d(step.Dx, step.Dy, 0);
            time += step.Gap;
            root->AddResultingAction(Moved::GetFromPool(time, Moved::Reason::PieceDrop, at, to, group, step.Speed));
            if (step.Speed > 0.0f) time += Travel(at, to, step.Speed);
            at = to;
        }
        return root;
    }
    // Runs the drop until the turn state is back; the drop for inspection.
    std::shared_ptr<KoGivenDrop> Drop(KoMoveResults* root) {
        auto drop = std::make_shared<KoGivenDrop>(root);
        turn->next = drop;
        Frames(1);
        EXPECT_TRUE(RunUntilActive("Turn", 600)) << "stuck in " << ActiveName();
        return drop;
    }
    std::vector<KoStateDroppingPieces::TimingEvent> Landings(const KoStateDroppingPieces& drop) {
        std::vector<KoStateDroppingPieces::TimingEvent> landings;
        for (const auto& event : drop.Events())
            if (event.FirstActionToAnimate == nullptr) landings.push_back(event);
        return landings;
    }

    KoGemGroup* group = nullptr;
    int column = 0;
};

struct KoJoinRow {
    const char* Name;
    std::vector<Step> Steps;
    int Slides;
    bool Diagonal, Left;
};

class KoDropJoinTest : public KoDroppingPiecesTest, public ::testing::WithParamInterface<KoJoinRow> {};

TEST_P(KoDropJoinTest, StepsJoinIntoSlidesAndTheLastStepPicksTheCleanup) {
    const KoJoinRow& row = GetParam();
    const int landingsBefore = 0;
    std::shared_ptr<KoGivenDrop> drop = Drop(Steps(row.Steps));
    EXPECT_EQ(drop->SlidesStarted(), row.Slides);
    EXPECT_EQ(drop->Landings(), landingsBefore + 1);
    const auto landings = Landings(*drop);
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_EQ(landings[0].Diagonal, row.Diagonal);
    EXPECT_EQ(landings[0].Left, row.Left);
    // The view is back in the grid where the model has the group.
    EXPECT_NE(Board().GetViewForGemAt(Logic().Board().FindGem(group), group), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, KoDropJoinTest,
    ::testing::Values(KoJoinRow{"ThreeOneRowSteps", {{0, 1}, {0, 1}, {0, 1}}, 1, false, false},
                      KoJoinRow{"TwoRowsThenDiagonalRight", {{0, 2}, {1, 1}}, 2, true, false},
                      KoJoinRow{"TwoRowsThenDiagonalLeft", {{0, 1}, {0, 1}, {-1, 1}}, 2, true, true},
                      KoJoinRow{"TwoThenThreeStraight", {{0, 2}, {0, 3}}, 1, false, false},
                      KoJoinRow{"PauseStartsANewSlide", {{0, 1}, {0, 1, 0.2f}}, 2, false, false},
                      KoJoinRow{"OtherSpeedStillJoins", {{0, 1}, {0, 1, 0.0f, 9.0f}}, 1, false, false}),
    [](const ::testing::TestParamInfo<KoJoinRow>& info) { return std::string(info.param.Name); });

TEST_F(KoDroppingPiecesTest, JoinedSlideLandsWhenTheLastStepEnds) {
    KoMoveResults* root = Steps({{0, 1}, {0, 1}, {0, 1}});
    const float end = Travel({column, 0, 0}, {column, 3, 0}, 5.0f);
    std::shared_ptr<KoGivenDrop> drop = Drop(root);
    ASSERT_EQ(drop->SlidesStarted(), 1);
    // Started in the first frame of the loop: the time left until the third step's end.
    EXPECT_NEAR(drop->LastSlideTime(), end, 1.0f / 60.0f + 1e-4f);
    const auto landings = Landings(*drop);
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_NEAR(landings[0].Time, end, 1.0f / 60.0f + 1e-4f);
}

TEST_F(KoDroppingPiecesTest, LateSlideGetsTheShortestTime) {
    // Due after the first frame but landing before it: a frame that comes late.
    std::shared_ptr<KoGivenDrop> drop = Drop(Steps({{0, 1, 0.001f, 1.0e6f}}));
    EXPECT_EQ(drop->SlidesStarted(), 1);
    EXPECT_FLOAT_EQ(drop->LastSlideTime(), KoStateDroppingPieces::ShortestSlideTime);
    EXPECT_TRUE(std::isfinite(drop->LastSlideSpeed()));
    EXPECT_EQ(drop->Landings(), 1);
}

struct KoSpeedRow {
    const char* Name;
    Step Only;
    const char* Logged;
};

class KoDropSpeedTest : public KoDroppingPiecesTest, public ::testing::WithParamInterface<KoSpeedRow> {};

// A step without speed or distance keeps the slider's speed (logged) and
// the drop still lands and goes on.
TEST_P(KoDropSpeedTest, SpeedStaysFiniteAndPositive) {
    const KoSpeedRow& row = GetParam();
    VoSlider* slider = Board().GetViewForGem(group)->Animator.Get()->MasterSlider();
    ASSERT_NE(slider, nullptr);
    const float before = slider->SlideSpeed;
    std::shared_ptr<KoGivenDrop> drop = Drop(Steps({row.Only}));
    EXPECT_EQ(drop->Landings(), 1);
    EXPECT_TRUE(std::isfinite(drop->LastSlideSpeed()));
    EXPECT_GT(drop->LastSlideSpeed(), 0.0f);
    if (row.Only.Dy == 0) {
        EXPECT_EQ(drop->LastSlideSpeed(), before);
    }
    EXPECT_GE(LogCount(row.Logged), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, KoDropSpeedTest,
    ::testing::Values(KoSpeedRow{"ZeroSpeed", {0, 1, 0.0f, 0.0f}, "has no speed"},
                      KoSpeedRow{"NegativeSpeed", {0, 2, 0.0f, -3.0f}, "has no speed"},
                      KoSpeedRow{"NaNSpeed", {0, 1, 0.0f, std::numeric_limits<float>::quiet_NaN()}, "has no speed"},
                      KoSpeedRow{"ZeroDistance", {0, 0}, "keeping the speed"}),
    [](const ::testing::TestParamInfo<KoSpeedRow>& info) { return std::string(info.param.Name); });

// New pieces without a maker start above the column and fall at the
// creation speed; the pieces of one created group share one slide.
TEST_F(KoDroppingPiecesTest, CreatedGroupFallsInFromAboveInOneSlide) {
    using Created = KoMoveResultsGemPieceCreated;
    KoMoveResults* root = KoMoveResultsStateEntry::GetFromPool(0.0f, KoMoveResultsStateEntryReason::PieceDrop);
    const VoPointInt3d top(column, 0, 0);
    for (int i = 0; i < 2; ++i)
        root->AddResultingAction(
            Created::GetFromPool(0.0f, Created::Reason::MadeBySpinning, top, group->GetPieceAt(0), group, 0, nullptr));
    const float fall = Travel({column, -1, 0}, top, KoStateDroppingPieces::CreationSpeed);
    std::shared_ptr<KoGivenDrop> drop = Drop(root);
    EXPECT_EQ(drop->SlidesStarted(), 1);
    EXPECT_EQ(drop->Landings(), 1);
    EXPECT_NEAR(drop->LastSlideTime(), fall, 1.0f / 60.0f + 1e-4f);
    EXPECT_NE(Board().GetViewForGemAt(top, group), nullptr);
}

struct KoQuitMidDropRow {
    const char* Name;
    const char* Answer;
    int Lives;
    // The state the drop hands over to; the views go back to the pool only for the retry offer.
    const char* Next;
    bool ViewsReturned;
};

class KoDropQuitTest : public KoDroppingPiecesTest, public ::testing::WithParamInterface<KoQuitMidDropRow> {};

// A quit answered while a group slides and a created one falls in.
TEST_P(KoDropQuitTest, QuitMidDropHandsTheMovingViewsBackOnlyForTheRetry) {
    using Created = KoMoveResultsGemPieceCreated;
    const KoQuitMidDropRow& row = GetParam();
    Spin();
    Player().SetLives(row.Lives);
    // A slow fall of three rows and a group created above the column.
    KoMoveResults* root = Steps({{0, 3, 0.0f, 0.5f}});
    KoGemGroup* created = nullptr;
    for (int x = 0; x < Logic().Board().Dimensions().X && created == nullptr; ++x)
        if (x != column) created = Logic().Board().GetGemAt(x, 0, 0);
    ASSERT_NE(created, nullptr);
    const VoPointInt3d top = Logic().Board().FindGem(created);
    Board().RemoveGemAt(top);
    root->AddResultingAction(
        Created::GetFromPool(0.0f, Created::Reason::MadeBySpinning, top, created->GetPieceAt(0), created, 0, nullptr));
    KoGemGroupView* view = Board().GetViewForGem(group);
    ASSERT_NE(view, nullptr);
    platform::Ref<platform::SceneObject> sliding(
        std::static_pointer_cast<platform::SceneObject>(view->GetSceneObject()->shared_from_this()));
    platform::SceneObject* gems = Board()._gemViewParent.Get();
    auto drop = std::make_shared<KoGivenDrop>(root);
    turn->next = drop;
    Frames(3);
    ASSERT_EQ(ActiveName(), KoStateDroppingPieces::StateName);
    ASSERT_EQ(drop->SlidesStarted(), 2);
    EXPECT_EQ(Board().GetViewForGem(group), nullptr);
    puzzle->quitAnswer = std::string(row.Answer);
    Click(Hud().QuitButton());
    ASSERT_TRUE(RunUntilActive(row.Next, 900)) << "in " << ActiveName();
    // The puzzle end tears the scene down; otherwise the view is the board's
    // until it is cleared and handed back.
    if (std::string(row.Next) == KoStatePuzzleEnd::StateName) return;
    ASSERT_NE(sliding.Get(), nullptr);
    EXPECT_EQ(sliding.Get()->GetParent() != gems, row.ViewsReturned);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, KoDropQuitTest,
    ::testing::Values(KoQuitMidDropRow{"RetryOffered", "confirm", 3, "KoStateShowingRetryDialog", true},
                      KoQuitMidDropRow{"OutOfLives", "confirm", 0, KoStatePuzzleEnd::StateName, false},
                      KoQuitMidDropRow{"Cancelled", "cancel", 3, "Turn", false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(KoDroppingPiecesTest, EmptyDropGoesOnToMatchingAtBottom) {
    std::shared_ptr<KoGivenDrop> drop =
        Drop(KoMoveResultsStateEntry::GetFromPool(0.0f, KoMoveResultsStateEntryReason::PieceDrop));
    EXPECT_EQ(drop->SlidesStarted(), 0);
    EXPECT_EQ(drop->Landings(), 0);
}

}  // namespace

// A goal's recount among the drop's steps (the rules attach it to the drop's
// root) is shown on its goal item as the condition's new count once the
// pieces have landed, and is no error.
TEST_F(KoDroppingPiecesTest, GoalRecountInTheDropUpdatesTheGoalItem) {
    KoGameEvent* goal = Logic().LevelDefinition().GetNamedEvent("GoalClear");
    ASSERT_NE(goal, nullptr);
    ASSERT_NE(Hud().GoalList(), nullptr);
    Hud().GoalList()->SetGoal(goal);
    KoGoalListItem* item = Hud().GoalList()->GetGoalItemAtIndex(0);
    ASSERT_NE(item, nullptr);
    KoMoveResults* root = Steps({{0, 1}});
    root->AddResultingAction(KoMoveResultsGoalProgress::GetFromPool(0.0f, "GoalClear", 0, 31.0f, 27.0f));
    std::shared_ptr<KoGivenDrop> drop = Drop(root);
    EXPECT_EQ(drop->Landings(), 1);
    EXPECT_FLOAT_EQ(item->GetPartialProgress(), 27.0f);
    EXPECT_EQ(LogCount("skipping a drop result"), 0);
    for (const std::string& failed : assertions) EXPECT_EQ(failed.find("goal progress"), std::string::npos) << failed;
}

// A recount naming no event of the level fails its check and the drop goes on.
TEST_F(KoDroppingPiecesTest, GoalRecountOfAnUnknownEventIsReported) {
    KoMoveResults* root = Steps({{0, 1}});
    root->AddResultingAction(KoMoveResultsGoalProgress::GetFromPool(0.0f, "NoSuchGoal", 0, 3.0f, 2.0f));
    std::shared_ptr<KoGivenDrop> drop = Drop(root);
    EXPECT_EQ(drop->Landings(), 1);
    const int named = static_cast<int>(std::count_if(assertions.begin(), assertions.end(), [](const std::string& a) {
        return a.find("No level event named NoSuchGoal") != std::string::npos;
    }));
    EXPECT_EQ(named, 1);
}
