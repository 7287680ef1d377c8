// The post-move actions: the makers' cooldown meters, which phases run
// together, where a hopping frog goes and where a spawned one starts, how a
// chomper rests, and a turn without actions going on to the game-over check.

#include <memory>
#include <optional>
#include <vector>

#include "KoPuzzleStatesTestSupport.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/states/KoStateCheckingGameOver.h"
#include "game/puzzle/states/KoStateRunningPostMoveActions.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"

namespace {

using PostMove = KoStateRunningPostMoveActions;
using Reason = KoMoveResultsStateEntryReason;
using PieceState = KoGemPieceAnimator::AnimationState;

TEST(KoPostMoveRulesTest, CooldownMeterIsTimeUntilActionOverTheCurrentDelay) {
    struct Row {
        std::vector<int> delays;
        int index, timeUntilAction;
        float ratio;
    };
    for (const Row& row : {Row{{4}, 0, 2, 0.5f}, Row{{4}, 0, 4, 1.0f}, Row{{4}, 0, 6, 1.5f}, Row{{2, 8}, 1, 2, 0.25f},
                           Row{{0}, 0, 3, 0.0f}, Row{{3}, 0, 0, 0.0f}, Row{{3}, 2, 1, 0.0f}}) {
        KoGemPiece piece;
        piece.GemMixDelays = std::make_shared<const std::vector<int>>(row.delays);
        piece.GemMixIndex = row.index;
        piece.TimeUntilAction = row.timeUntilAction;
        EXPECT_FLOAT_EQ(PostMove::CooldownRatio(piece), row.ratio)
            << "index " << row.index << " time " << row.timeUntilAction;
    }
}

TEST(KoPostMoveRulesTest, MakersAndSpreadingCarryIntoTheirSpreadingPhase) {
    struct Row {
        Reason phase;
        std::optional<Reason> carried;
    };
    for (const Row& row : {Row{Reason::IceMaker, Reason::SpreadIce}, Row{Reason::SpreadIce, Reason::SpreadIce},
                           Row{Reason::LavaMaker, Reason::SpreadLava}, Row{Reason::SpreadLava, Reason::SpreadLava},
                           Row{Reason::HopFrogs, Reason::SpawnFrogs}, Row{Reason::SpawnFrogs, std::nullopt},
                           Row{Reason::SpreadVines, std::nullopt}, Row{Reason::RunningChompers, std::nullopt}})
        EXPECT_EQ(PostMove::CarriedInto(row.phase), row.carried) << VoEnumToText(row.phase);
}

TEST(KoPostMoveRulesTest, ChomperRestsReadyOnlyWhenItChompsNextTurn) {
    KoGemPiece chomper;
    chomper.TimeUntilAction = 0;
    EXPECT_EQ(PostMove::ChomperReturnState(chomper), PieceState::ReturningToReady);
    EXPECT_EQ(PostMove::ChomperRestState(chomper), PieceState::Ready);
    chomper.TimeUntilAction = 2;
    EXPECT_EQ(PostMove::ChomperReturnState(chomper), PieceState::ReturningToIdleBoard);
    EXPECT_EQ(PostMove::ChomperRestState(chomper), PieceState::IdleBoard);
}

class KoPostMoveActionsTest : public KoPuzzleStatesTest {
protected:
    void SetUp() override {
        KoPuzzleStatesTest::SetUp();
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
        for (int y = 0; y < 4; ++y) ASSERT_NE(Model().GetGemAt(column, y, 0), nullptr) << "row " << y;
    }
    KoBoard& Model() { return Logic().Board(); }
    void MakePowerup(int y) { Model().GetGemAt(column, y, 0)->GetTopmostPiece()->AddTag(KoGemPiece::Tag::Tappable); }
    VoPointInt3d At(int y) const { return {column, y, 0}; }

    const int column = 2;
};

// Empty squares and powerups are hopped over; the first other piece stops the
// frog, or it leaves above the board.
TEST_F(KoPostMoveActionsTest, FrogHopsAwayToTheFirstPlainPieceAboveIt) {
    EXPECT_EQ(PostMove::HopAwayTarget(Model(), At(0)), VoPointInt3d(column, -1, 0));
    EXPECT_EQ(PostMove::HopAwayTarget(Model(), At(3)), At(2));
    Model().RemoveGemAt(At(2));
    MakePowerup(1);
    EXPECT_EQ(PostMove::HopAwayTarget(Model(), At(3)), At(0));
    MakePowerup(0);
    EXPECT_EQ(PostMove::HopAwayTarget(Model(), At(3)), VoPointInt3d(column, -1, 0));
}

// A spawned frog starts below the empty and powerup-topped squares under it.
TEST_F(KoPostMoveActionsTest, SpawnedFrogRisesFromBelowTheGapsUnderIt) {
    EXPECT_EQ(PostMove::SpawnRise(Model(), At(0)), 1);
    Model().RemoveGemAt(At(1));
    MakePowerup(2);
    EXPECT_EQ(PostMove::SpawnRise(Model(), At(0)), 3);
    const int rows = Model().Dimensions().Y;
    for (int y = 1; y < rows; ++y)
        if (Model().GetGemAt(column, y, 0) != nullptr) Model().RemoveGemAt(At(y));
    EXPECT_EQ(PostMove::SpawnRise(Model(), At(0)), rows);
}

// A turn without post-move actions still updates the meters and goes straight
// on to the game-over check, and from there back to waiting.
TEST_F(KoPostMoveActionsTest, TurnWithoutActionsGoesToTheGameOverCheck) {
    turn->next = std::make_shared<PostMove>();
    ClearTrace();
    Frames(1);
    ASSERT_TRUE(RunUntilActive(KoStateWaitingForAction::StateName, 3)) << ActiveName();
}

}  // namespace
