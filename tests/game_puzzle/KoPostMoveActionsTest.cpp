// The post-move pass: collection order, the eight stages with the chompers'
// piece-drop interrupt, withdrawn records, the just-made tag, the pass's end
// and lookahead copies made while records are pending.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "game/puzzle/results/KoMoveResultsGemActivating.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "tests/game_puzzle/KoPostMoveTestBoard.h"

namespace {

using namespace post_move_test;
using Access = KoGameLogicTestAccess;

class PostMoveActions : public PostMoveBoard {};

// Notes where it is called, and may act on the board as it is.
class NotingBehavior final : public IKoTurnElapsedBehavior {
public:
    // The list is held by reference and must outlive the behavior. Without an action the behavior
    // only notes the call.
    explicit NotingBehavior(std::vector<VoPointInt3d>& calls, std::function<void(VoPointInt3d)> act = nullptr)
        : IKoTurnElapsedBehavior(KoBehaviorId::TurnElapsedBehaviorHopUp), _calls(calls), _act(std::move(act)) {}
    KoMoveResults* OnTurnElapsed(KoGemGroup&, VoPointInt3d position, KoBoard&, KoGemPiece&,
                                 KoGameLogic*) const override {
        // The position is noted before the action runs, so a group placed by the action can only
        // appear later in the list.
        _calls.push_back(position);
        // Calling an empty std::function throws, hence the check.
        if (_act) _act(position);
        return nullptr;
    }

private:
    std::vector<VoPointInt3d>& _calls;
    std::function<void(VoPointInt3d)> _act;
};

TEST_F(PostMoveActions, WithNothingScheduledTheFirstCallEndsThePass) {
    FillWithGems();
    EXPECT_EQ(Move(), nullptr);
    EXPECT_FALSE(needsPieceDrop);
    EXPECT_TRUE(Access::PostMovePassDone(logic));
    EXPECT_EQ(Access::PostMoveSlotCount(logic), 0u);
    EXPECT_TRUE(Access::PostMoveRecords(logic).empty());
    EXPECT_TRUE(Access::PostMoveSources(logic).empty());

    // Idle: nothing is asked, nothing changes.
    KoGemPiece* ice = Put({3, 4, 0}, Prototype::Ice);
    // The tag shows that an idle call does no clearing: it would be gone if the end of the pass
    // were run again.
    ice->AddTag(Tag::JustMade);
    EXPECT_EQ(Call(), nullptr);
    EXPECT_FALSE(needsPieceDrop);
    EXPECT_TRUE(ice->HasTag(Tag::JustMade));
    EXPECT_EQ(Access::PostMoveSlotCount(logic), 0u);
}

TEST_F(PostMoveActions, TheChompStageEndsTheFirstCallAndTheOtherStagesRunInOrderInTheNext) {
    FillWithGems();
    // The chomper sits two layers below the gem of its square and eats that gem. Afterwards its
    // countdown restarts from the reset time, which is why 2 is expected further down.
    KoGemPiece* chomper = Put({0, 7, -2}, Prototype::Chomper);
    chomper->ResetTime = 2;
    KoGemPiece* frog = Make(Prototype::GoldenFrog);
    board.GetGemAt(1, 5, 0)->AddPiece(frog);
    Put({2, 7, -1}, Prototype::FrogMaker);
    Put({4, 2, 0}, Prototype::Vines);
    Put({6, 2, 0}, Prototype::LavaMaker);
    Put({6, 5, 0}, Prototype::Lava);
    Put({4, 6, 0}, Prototype::IceMaker);
    Put({2, 3, 0}, Prototype::Ice);

    KoMoveResults* first = Move();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(needsPieceDrop);
    EXPECT_EQ(first->As<KoMoveResultsStateEntry>()->Initiator, Reason::PostMove);
    // The first call stops after the chompers because the squares they emptied need a piece drop
    // before the other stages may act. The caller drops the pieces and calls again.
    EXPECT_EQ(StageReasons(first), std::vector<Reason>{Reason::RunningChompers});
    EXPECT_EQ(board.GetGemAt(0, 7, 0), nullptr);
    EXPECT_EQ(chomper->TimeUntilAction, 2);
    // The later stages keep their records for the next call.
    EXPECT_EQ(Access::PostMoveRecords(logic)[static_cast<int>(Stage::HopUp)].size(), 1u);
    EXPECT_EQ(Access::PostMoveRecords(logic)[static_cast<int>(Stage::SpreadIce)].size(), 1u);

    KoMoveResults* second = Call();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(needsPieceDrop);
    EXPECT_EQ(StageReasons(second),
              (std::vector<Reason>{Reason::HopFrogs, Reason::SpawnFrogs, Reason::SpreadVines, Reason::LavaMaker,
                                   Reason::SpreadLava, Reason::IceMaker, Reason::SpreadIce}));
    // The frog sat on the gem at (1, 5) and hops one square up, to row 4, since rows count from
    // the top.
    EXPECT_EQ(board.FindGemPiece(frog), VoPointInt3d(1, 4, 0));

    // Every slot has run: the next call finds nothing and ends the pass.
    EXPECT_FALSE(Access::PostMovePassDone(logic));
    EXPECT_EQ(Call(), nullptr);
    EXPECT_FALSE(needsPieceDrop);
    EXPECT_TRUE(Access::PostMovePassDone(logic));
}

TEST_F(PostMoveActions, ChompersThatNeverActStillAskForAPieceDrop) {
    FillWithGems();
    // A countdown of -1 means the chomper does not act, so the stage has no result. It still ran,
    // and that alone asks for the drop, so a caller must read the flag even when the result is
    // null.
    Put({3, 3, -2}, Prototype::Chomper)->TimeUntilAction = -1;
    EXPECT_EQ(Move(), nullptr);
    EXPECT_TRUE(needsPieceDrop);
    EXPECT_EQ(Call(), nullptr);
    EXPECT_FALSE(needsPieceDrop);
    EXPECT_TRUE(Access::PostMovePassDone(logic));
}

TEST_F(PostMoveActions, AnEatenFrogIsWithdrawnBeforeItCanHopAndItsMakerRestarts) {
    FillWithGems();
    KoGemPiece* maker = Put({3, 7, -1}, Prototype::FrogMaker);
    // The maker is idle at -1 while its frog is on the board. The link set below is what leads
    // from the eaten frog back to this maker, whose countdown then restarts at its reset time of
    // 4.
    maker->TimeUntilAction = -1;
    maker->ResetTime = 4;
    KoGemPiece* frog = Make(Prototype::GoldenFrog);
    frog->LinkedPiece = maker;
    KoGemGroup* riding = board.GetGemAt(1, 4, 0);
    // Taken before the frog is added, because afterwards the topmost piece is the frog.
    KoGemPiece* gem = riding->GetTopmostPiece();
    riding->AddPiece(frog);
    Put({1, 4, -2}, Prototype::Chomper);

    KoMoveResults* first = Move();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(needsPieceDrop);
    const auto eaten = All<KoMoveResultsGemPieceDestroyed>(first);
    ASSERT_EQ(eaten.size(), 2u);
    EXPECT_EQ(eaten[0]->DestroyedGemPiece(), frog);
    EXPECT_EQ(eaten[1]->DestroyedGemPiece(), gem);
    EXPECT_EQ(eaten[0]->Initiator, KoMoveResultsGemPieceDestroyed::Reason::Chomped);
    EXPECT_EQ(board.GetGemAt(1, 4, 0), nullptr);
    EXPECT_EQ(maker->TimeUntilAction, 4);
    // Records and sources are lists in step with each other, so withdrawing the frog has to
    // shorten both.
    EXPECT_TRUE(Access::PostMoveRecords(logic)[static_cast<int>(Stage::HopUp)].empty());
    EXPECT_TRUE(Access::PostMoveSources(logic)[static_cast<int>(Stage::HopUp)].empty());

    // The hop stage still runs, with nothing to hop: its empty root is a result.
    KoMoveResults* second = Call();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(StageReasons(second), std::vector<Reason>{Reason::HopFrogs});
    EXPECT_EQ(second->ResultingAction(0)->GetNumberOfResultingActions(), 0);
    EXPECT_EQ(board.FindGemPiece(frog), VoPointInt3d(-1, -1, -1));
}

TEST_F(PostMoveActions, RecordsAreCollectedColumnByColumnAndByAscendingLayer) {
    FillWithGems();
    // Listed out of order on purpose. The walk goes by column, then by row, then by ascending
    // layer, so (1, 6, -3) comes before (1, 6, -2), and column 3 comes last although its row is
    // the smallest.
    const std::vector<VoPointInt3d> chompers{{3, 1, -2}, {1, 6, -2}, {1, 6, -3}, {1, 2, -2}};
    for (const VoPointInt3d& at : chompers) Put(at, Prototype::Chomper)->TimeUntilAction = 1;

    const auto preparing = All<KoMoveResultsGemPieceActivating>(Move());
    std::vector<VoPointInt3d> order;
    for (const auto* result : preparing) order.push_back(result->InitialPosition);
    EXPECT_EQ(order, (std::vector<VoPointInt3d>{{1, 2, -2}, {1, 6, -3}, {1, 6, -2}, {3, 1, -2}}));
}

TEST_F(PostMoveActions, TheTurnEndWalkSeesGroupsABehaviourPutsOffTheGemLevel) {
    // Every group on the gem level at first: the one at (2, 3) puts a group
    // above itself and one below the next square as it acts.
    FillWithGems();
    std::vector<VoPointInt3d> calls;
    const NotingBehavior noting(calls);
    // The action adds a group above the square being visited and one below the next square. Both
    // have to be called in this same walk, (2, 3, 1) directly after (2, 3, 0), so the walk cannot
    // work from a list of layers made before it began.
    const NotingBehavior placing(calls, [&](VoPointInt3d at) {
        Put({at.X, at.Y, 1}, Prototype::BlueNormal)->TurnElapsedBehavior = &noting;
        Put({at.X, at.Y + 1, -1}, Prototype::BlueNormal)->TurnElapsedBehavior = &noting;
    });
    Top({1, 6, 0})->TurnElapsedBehavior = &noting;
    Top({2, 3, 0})->TurnElapsedBehavior = &placing;
    Top({2, 5, 0})->TurnElapsedBehavior = &noting;
    Top({4, 0, 0})->TurnElapsedBehavior = &noting;
    Move();
    EXPECT_EQ(calls, (std::vector<VoPointInt3d>{{1, 6, 0}, {2, 3, 0}, {2, 3, 1}, {2, 4, -1}, {2, 5, 0}, {4, 0, 0}}));
}

TEST_F(PostMoveActions, JustMadeIsClearedAtTheGemLayerOnlyAfterAStageRan) {
    FillWithGems();
    Put({3, 4, 0}, Prototype::IceMaker);
    // This piece carries the tag at layer -1, where it must stay. The four pieces the ice maker
    // creates lose theirs before the call returns.
    KoGemPiece* below = Put({5, 5, -1}, Prototype::Stone);
    below->AddTag(Tag::JustMade);

    KoMoveResults* results = Move();
    ASSERT_NE(results, nullptr);
    const auto made = All<KoMoveResultsGemPieceCreated>(results);
    ASSERT_EQ(made.size(), 4u);
    for (const auto* created : made) EXPECT_FALSE(created->CreatedPiece()->HasTag(Tag::JustMade));
    EXPECT_TRUE(below->HasTag(Tag::JustMade));
}

TEST_F(PostMoveActions, SchedulingGrowsTheListsAndWithdrawingTakesTheFirstRecordOfEachStage) {
    // Ends a pass on the bare board first, so that the lists start from zero slots.
    EXPECT_EQ(Move(), nullptr);
    ASSERT_EQ(Access::PostMoveSlotCount(logic), 0u);

    KoGemPiece* a = Make(Prototype::Ice);
    KoGemPiece* b = Make(Prototype::Ice);
    int runs = 0;
    const KoGameLogic::PostMoveAction count = [&runs](const KoPostMoveRecords&, KoGameLogic&) -> KoMoveResults* {
        ++runs;
        return nullptr;
    };
    using Data = KoTurnElapsedBehaviorSpreadVines::SpreadVinesData;
    // The positions differ only in row, which serves as a label: rows 1 and 3 belong to piece a,
    // row 2 to piece b, and row 4 is a's record in the other stage.
    logic.SchedulePostMoveAction(Stage::SpreadVines, count, a,
                                 std::make_shared<Data>(a, &board, VoPointInt3d(0, 1, 0)));
    logic.SchedulePostMoveAction(Stage::SpreadVines, count, b,
                                 std::make_shared<Data>(b, &board, VoPointInt3d(0, 2, 0)));
    logic.SchedulePostMoveAction(Stage::SpreadVines, count, a,
                                 std::make_shared<Data>(a, &board, VoPointInt3d(0, 3, 0)));
    logic.SchedulePostMoveAction(Stage::HopUp, count, a, std::make_shared<Data>(a, &board, VoPointInt3d(0, 4, 0)));
    // The slots are indexed by stage, so the count follows the highest stage scheduled and not the
    // number of calls. Vines is the fourth stage, and scheduling the earlier HopUp adds no slot.
    EXPECT_EQ(Access::PostMoveSlotCount(logic), 4u);
    EXPECT_EQ(Access::PostMoveRecords(logic).size(), 4u);
    EXPECT_EQ(Access::PostMoveSources(logic).size(), 4u);

    // Takes a's first record from each stage: row 1 from the vines and row 4 from HopUp. Its
    // second vines record stays, and the remaining ones keep their order.
    logic.PostMoveSourceDestroyed(a);
    const auto& vines = Access::PostMoveRecords(logic)[static_cast<int>(Stage::SpreadVines)];
    ASSERT_EQ(vines.size(), 2u);
    EXPECT_EQ(vines[0]->Position, VoPointInt3d(0, 2, 0));
    EXPECT_EQ(vines[1]->Position, VoPointInt3d(0, 3, 0));
    EXPECT_EQ(Access::PostMoveSources(logic)[static_cast<int>(Stage::SpreadVines)], (std::vector<KoGemPiece*>{b, a}));
    EXPECT_TRUE(Access::PostMoveRecords(logic)[static_cast<int>(Stage::HopUp)].empty());
    // A piece with no records changes nothing. The list checked next is a reference into the live
    // one, so it shows the state after this call.
    logic.PostMoveSourceDestroyed(Make(Prototype::Ice));
    EXPECT_EQ(vines.size(), 2u);

    // Each scheduled stage runs once with all its records.
    Access::SetPostMoveCollected(logic);
    EXPECT_EQ(Call(), nullptr);
    // One run for the vines with both records together, and one for HopUp, whose list is empty by
    // now: an emptied stage still runs.
    EXPECT_EQ(runs, 2);
}

TEST_F(PostMoveActions, ALookaheadCopyActsOnItsOwnPiecesAndLeavesTheLiveGameAlone) {
    FillWithGems();
    KoGemPiece* chomper = Put({2, 5, -2}, Prototype::Chomper);
    chomper->ResetTime = 3;
    KoGemPiece* gem = Top({2, 5, 0});
    // Pending as if collection had just scheduled it.
    logic.SchedulePostMoveAction(
        Stage::Chomp,
        [](const KoPostMoveRecords& records, KoGameLogic& game) {
            // The action captures nothing and works on the records and the game it is given. That
            // lets the same action serve the live game and a copy, each with its own pieces.
            static const KoTurnElapsedBehaviorChomp chomp;
            return chomp.Chomp(records, game);
        },
        chomper, std::make_shared<KoTurnElapsedBehaviorChomp::ChompData>(chomper, &board, VoPointInt3d(2, 5, -2)));
    Access::SetPostMoveCollected(logic);

    std::unique_ptr<KoGameLogic> copy = logic.MakeCopyForAI();
    const auto& copied = Access::PostMoveRecords(*copy)[static_cast<int>(Stage::Chomp)];
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0]->Board, &copy->Board());
    // The copied record has to point at the piece in the same place on the copy's board. If it
    // kept the live pointer, the lookahead would change the live chomper.
    EXPECT_EQ(copied[0]->Piece, copy->Board().GetGemAt(2, 5, -2)->GetTopmostPiece());
    EXPECT_NE(copied[0]->Piece, chomper);

    bool copyNeedsDrop = false;
    KoMoveResults* lookahead = Keep(copy->CheckPostMoveActions(copyNeedsDrop));
    ASSERT_NE(lookahead, nullptr);
    EXPECT_TRUE(copyNeedsDrop);
    EXPECT_EQ(copy->Board().GetGemAt(2, 5, 0), nullptr);

    EXPECT_EQ(Top({2, 5, 0}), gem);
    // The countdown is still 0 here. It becomes 3 only when the live game runs its own chomp
    // below, which shows that the lookahead used up neither the chomper's turn nor its record.
    EXPECT_EQ(chomper->TimeUntilAction, 0);
    EXPECT_EQ(Access::PostMoveRecords(logic)[static_cast<int>(Stage::Chomp)].size(), 1u);

    // The live game's own pass is still to come.
    ASSERT_NE(Call(), nullptr);
    EXPECT_EQ(board.GetGemAt(2, 5, 0), nullptr);
    EXPECT_EQ(chomper->TimeUntilAction, 3);
}

}  // namespace
