// The burst creation: without exactly one created powerup in its data
// (goal progress beside it aside) the drop starts at once and nothing is
// generated; a powerup created on an
// empty square is generated as a fake view that joins the board's grid
// before the drop. (The puzzle fixtures' views carry no piece views, so the
// piece animations are not seen here.)

#include "KoPuzzleStatesTestSupport.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGoalProgress.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "game/puzzle/states/KoStateCreatingBursts.h"
#include "game/puzzle/states/KoStateDrop.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "platform/engine/SceneObject.h"

namespace {

using Created = KoMoveResultsGemPieceCreated;
using Entry = KoMoveResultsStateEntry;

class KoCreatingBurstsTest : public KoPuzzleStatesTest {
protected:
    void SetUp() override {
        KoPuzzleStatesTest::SetUp();
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
        group = Logic().Board().GetGemAt(square);
        ASSERT_NE(group, nullptr);
        ASSERT_NE(Board().GetViewForGemAt(square, group), nullptr);
    }
    Created* Creation() {
        return Created::GetFromPool(0.0f, Created::Reason::MadeBySpinning, square, group->GetPieceAt(0), group, 0,
                                    nullptr);
    }

public:
    // A burst result tree with that many created powerups, and the goal
    // progress a current population goal reports on the root.
    KoMoveResults* Bursts(int creations, bool goalProgress = false) {
        KoMoveResults* root = Entry::GetFromPool(0.0f, KoMoveResultsStateEntryReason::CreatingBurst);
        for (int i = 0; i < creations; ++i) root->AddResultingAction(Creation());
        if (goalProgress) root->AddResultingAction(KoMoveResultsGoalProgress::GetFromPool(0.0f, "Goal", 0, 3.0f, 3.0f));
        return root;
    }

protected:
    // Starts the creation from the turn state; the frames until the drop.
    int RunToDrop(std::any data) {
        turn->next = std::make_shared<KoStateCreatingBursts>();
        turn->nextData = std::move(data);
        Frames(1);
        int frames = 0;
        while (ActiveName() == KoStateCreatingBursts::StateName && frames < 300) {
            Frames(1);
            ++frames;
        }
        EXPECT_TRUE(RunUntilActive("Turn", 300)) << "stuck in " << ActiveName();
        return frames;
    }

    const VoPointInt3d square{2, 3, 0};
    KoGemGroup* group = nullptr;
};

struct KoNoBurstRow {
    const char* Name;
    std::function<std::any(KoCreatingBurstsTest&)> Data;
};

class KoNoBurstTest : public KoCreatingBurstsTest, public ::testing::WithParamInterface<KoNoBurstRow> {};

TEST_P(KoNoBurstTest, DropStartsAtOnceAndTheSquareKeepsItsView) {
    KoGemGroupView* before = Board().GetViewForGemAt(square, group);
    EXPECT_EQ(RunToDrop(GetParam().Data(*this)), 0);
    EXPECT_EQ(Board().GetViewForGemAt(square, group), before);
}

INSTANTIATE_TEST_SUITE_P(
    Data, KoNoBurstTest,
    ::testing::Values(
        KoNoBurstRow{"NoData", [](KoCreatingBurstsTest&) { return std::any(); }},
        KoNoBurstRow{"NotAResultTree", [](KoCreatingBurstsTest&) { return std::any(42); }},
        KoNoBurstRow{"EntryWithoutChild", [](KoCreatingBurstsTest& t) { return std::any(t.Bursts(0)); }},
        KoNoBurstRow{"TwoChildren", [](KoCreatingBurstsTest& t) { return std::any(t.Bursts(2)); }},
        KoNoBurstRow{"OnlyGoalProgress", [](KoCreatingBurstsTest& t) { return std::any(t.Bursts(0, true)); }},
        KoNoBurstRow{"TwoBesideGoalProgress", [](KoCreatingBurstsTest& t) { return std::any(t.Bursts(2, true)); }}),
    [](const ::testing::TestParamInfo<KoNoBurstRow>& info) { return std::string(info.param.Name); });

class KoOneBurstTest : public KoCreatingBurstsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KoOneBurstTest, PowerupOnAnEmptySquareIsGeneratedAndJoinsTheGrid) {
    KoGemGroupView* before = Board().GetViewForGemAt(square, group);
    ASSERT_NE(before, nullptr);
    auto replaced = std::static_pointer_cast<platform::SceneObject>(before->GetSceneObject()->shared_from_this());
    RunToDrop(std::any(Bursts(1, GetParam())));
    // The generated view, not the one that stood there, is in the grid.
    KoGemGroupView* after = Board().GetViewForGemAt(square, group);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    // What stood there, which no match took off, leaves with its view: none
    // is left standing outside the grid.
    EXPECT_NE(replaced->GetParent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(GoalProgress, KoOneBurstTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "BesideGoalProgress" : "Alone");
                         });

}  // namespace
