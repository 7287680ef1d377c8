// The piece drop on the loaded play field: columns falling as one, the
// refill's timing and speed, diagonal slides and their side, the re-roll for
// a legal shot, before-drop patterns replacing the refill, and the at-bottom
// check.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KoDropAndReelsTestSupport.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
#include "game/puzzle/results/KoMoveResultsGemPieceCreated.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using namespace drop_test;
using Moved = KoMoveResultsGemGroupMoved;
using Created = KoMoveResultsGemPieceCreated;
using Entry = KoMoveResultsStateEntry;
using Tag = KoGemPiece::Tag;

class PieceDrop : public DropFixture {};

TEST_F(PieceDrop, AFullBoardMovesNothing) {
    Load(Level());
    Tree tree(logic->DropPieces());
    // A drop that moves nothing still returns a root, here without children, so a caller cannot
    // use null to tell that the board was full.
    ASSERT_NE(tree.Root, nullptr);
    EXPECT_EQ(tree.Root->As<Entry>()->Initiator, Entry::Reason::PieceDrop);
    EXPECT_EQ(tree.Count(), 0);
}

TEST_F(PieceDrop, OneOpenSquareMakesTheColumnFallAtOnceAndRefillsTheTop) {
    Load(Level());
    // Kept from before the drop so that the pointer shows the same group arrived in the gap, and
    // not a new one of the same kind.
    KoGemGroup* bottomLeft = logic->Board().GetGemAt(0, 6, 0);
    logic->Board().RemoveGemAt(0, 7, 0);
    Tree tree(logic->DropPieces());

    const std::vector<Moved*> moves = tree.All<Moved>();
    // Rows grow downwards and row 7 is the open one, so the groups of rows 0 to 6 each move once.
    // They share the start time 0, which is what makes the column fall as one.
    ASSERT_EQ(moves.size(), 7u);
    for (const Moved* move : moves) {
        EXPECT_EQ(move->DeltaTime, 0.0f);
        EXPECT_EQ(move->FinalPosition.Y, move->InitialPosition.Y + 1);
        // The speed is the average over the square: from rest to 20 gives (0 + 20) / 2 = 10, so
        // one square takes 0.1 s.
        EXPECT_FLOAT_EQ(move->Speed, 10.0f);
    }
    EXPECT_EQ(logic->Board().GetGemAt(0, 7, 0), bottomLeft);

    const std::vector<Created*> made = tree.All<Created>();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->DeltaTime, 0.0f);
    EXPECT_EQ(made[0]->Initiator, Created::Reason::BoardRefill);
    EXPECT_EQ(made[0]->InitialPosition, VoPointInt3d(0, 0, 0));
    EXPECT_EQ(made[0]->MakerPosition, VoPointInt3d(-1, -1, -1));
    EXPECT_EQ(made[0]->SourceMix, logic->LevelDefinition().GetNamedMix("Board"));
    EXPECT_EQ(made[0]->OwnerGroup(), logic->Board().GetGemAt(0, 0, 0));
    EXPECT_TRUE(made[0]->CreatedPiece()->HasTag(Tag::FromBoardDrop));
    EXPECT_FALSE(made[0]->CreatedPiece()->HasTag(Tag::JustMade));
}

TEST_F(PieceDrop, FallsSpeedUpAndWaitForTheSquareBelowToBeFree) {
    Load(Level());
    logic->Board().RemoveGemAt(0, 6, 0);
    logic->Board().RemoveGemAt(0, 7, 0);
    KoGemGroup* lowest = logic->Board().GetGemAt(0, 5, 0);
    Tree tree(logic->DropPieces());

    // The lowest group falls one square from rest (0.1 s, arriving at 20),
    // then one more from 20 (arriving at sqrt(800)).
    std::vector<float> starts;
    std::vector<float> speeds;
    for (const Moved* move : tree.All<Moved>()) {
        if (move->MovedGem() != lowest) continue;
        starts.push_back(move->DeltaTime);
        speeds.push_back(move->Speed);
    }
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_FLOAT_EQ(starts[0], 0.0f);
    EXPECT_FLOAT_EQ(starts[1], 0.1f);
    EXPECT_FLOAT_EQ(speeds[0], 10.0f);
    // From rest to 20 in 0.1 s is an acceleration of 200. One more square gives 20 * 20 + 2 * 200
    // * 1 = 800, so the group arrives at about 28.28 and averages about 24.14.
    EXPECT_NEAR(speeds[1], (20.0f + std::sqrt(800.0f)) / 2.0f, 1e-3f);
    EXPECT_EQ(logic->Board().GetGemAt(0, 7, 0), lowest);

    // Refills: the generator's gems appear at 0 and 0.1 s; the first falls on
    // at 0.1 s with the speed of a 0.1 s fall (20) as its start.
    std::vector<float> made;
    for (const Created* created : tree.All<Created>()) made.push_back(created->DeltaTime);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_FLOAT_EQ(made[0], 0.0f);
    EXPECT_FLOAT_EQ(made[1], 0.1f);
    const KoGemGroup* firstRefill = tree.All<Created>()[0]->OwnerGroup();
    // The checks in the loop run only if a move of this gem is found. The flag makes the test fail
    // when there is none.
    bool refillFell = false;
    for (const Moved* move : tree.All<Moved>()) {
        if (move->MovedGem() != firstRefill) continue;
        refillFell = true;
        EXPECT_FLOAT_EQ(move->DeltaTime, 0.1f);
        EXPECT_NEAR(move->Speed, (20.0f + std::sqrt(800.0f)) / 2.0f, 1e-3f);
    }
    EXPECT_TRUE(refillFell);
    for (int y = 0; y < 8; ++y) EXPECT_NE(logic->Board().GetGemAt(0, y, 0), nullptr) << y;
}

TEST_F(PieceDrop, UnderAFixedPieceTheNeighboursSlideInTakingTurnsOfSide) {
    Load(Level());
    KoBoard& board = logic->Board();
    // The stones hold back whatever is above them, so the squares opened below at (1, 4) and (4,
    // 4) can only be filled from the side. The two groups noted next are the ones expected to
    // slide in, one from the left and one from the right.
    Put(1, 3, Prototype::Stone);
    Put(4, 3, Prototype::Stone);
    KoGemGroup* left = board.GetGemAt(0, 3, 0);
    KoGemGroup* right = board.GetGemAt(5, 3, 0);
    board.RemoveGemAt(1, 4, 0);
    board.RemoveGemAt(4, 4, 0);
    Tree tree(logic->DropPieces());

    std::vector<const Moved*> slides;
    for (const Moved* move : tree.All<Moved>()) {
        if (move->InitialPosition.X != move->FinalPosition.X) slides.push_back(move);
    }
    // Later slides are allowed, so this asks for at least two. It has to be an ASSERT because the
    // first two are indexed below.
    ASSERT_GE(slides.size(), 2u);
    EXPECT_EQ(slides[0]->MovedGem(), left);
    EXPECT_EQ(slides[0]->FinalPosition, VoPointInt3d(1, 4, 0));
    EXPECT_EQ(slides[0]->DeltaTime, 0.0f);
    // The first slide took the first square it tried: the next prefers the right.
    EXPECT_EQ(slides[1]->MovedGem(), right);
    EXPECT_EQ(slides[1]->FinalPosition, VoPointInt3d(4, 4, 0));
    EXPECT_EQ(board.GetGemAt(1, 4, 0), left);
    EXPECT_EQ(board.GetGemAt(4, 4, 0), right);
    for (int x = 0; x < 7; ++x) {
        for (int y = 0; y < 8; ++y) EXPECT_NE(board.GetGemAt(x, y, 0), nullptr) << x << "," << y;
    }
}

TEST_F(PieceDrop, WithoutALegalShotTheTopRefillIsDrawnAgainFiftyTimes) {
    Load(Level(R"({"GemMixTable": {
        "Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}},
                                  {"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]},
        "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]}}})"));
    // With stone everywhere else, the single refill at (0, 0) cannot make a shot whichever colour
    // is drawn, so the re-roll goes on to its limit.
    FillBoard(Prototype::Stone);
    logic->Board().RemoveGemAt(0, 0, 0);
    // Copies the generator's state before the drop, so that the draws made in between can be
    // counted afterwards.
    const VoRandomGenerator before(logic->RandomState());
    Tree tree(logic->DropPieces());

    // One draw for the order, then one per re-roll; the replaced results are
    // disposed, so only the last gem's appearance is left.
    EXPECT_EQ(Draws(before, logic->RandomState()), 1 + 50);
    ASSERT_EQ(tree.Count(), 1);
    const Created* made = tree.Child(0)->As<Created>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->OwnerGroup(), logic->Board().GetGemAt(0, 0, 0));
    EXPECT_EQ(made->SourceMix, logic->LevelDefinition().GetNamedMix("Board"));
    EXPECT_EQ(made->Initiator, Created::Reason::BoardRefill);
    EXPECT_TRUE(tree.Root->VerifyTree());
}

TEST_F(PieceDrop, ABeforeDropPatternReplacesTheRefillAtItsSquare) {
    Load(Level(R"({"PatternTable": {"Blue": {"SymbolDefinitions": {"B": [{"Z": 0, "GemGroup": {"Pieces":
                   [{"Prototype": "BlueNormal"}]}}]}, "PatternData": ["B"]}}})"));
    // The gap is at the bottom of column 2, but after the fall the open square is at the top. That
    // is why the pattern is queued with offset (2, 0).
    logic->Board().RemoveGemAt(2, 7, 0);
    KoGameLogic::QueuedPattern queued;
    queued.PatternName = "Blue";
    queued.Offset = VoPointInt2d(2, 0);
    queued.TargetBoard = &logic->Board();
    logic->QueuedPatterns_BeforePieceDrop.push_back(queued);
    Tree tree(logic->DropPieces());

    EXPECT_TRUE(logic->QueuedPatterns_BeforePieceDrop.empty());
    EXPECT_EQ(Id(logic->Board(), 2, 0), "BlueNormal");
    const std::vector<Created*> made = tree.All<Created>();
    // One result, not two: the refill the pattern replaced has left no trace in the tree. The
    // pattern's gem is reported as a board refill at time 0, not as an applied pattern.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->OwnerGroup(), logic->Board().GetGemAt(2, 0, 0));
    EXPECT_EQ(made[0]->InitialPosition, VoPointInt3d(2, 0, 0));
    EXPECT_EQ(made[0]->DeltaTime, 0.0f);
    EXPECT_EQ(made[0]->Initiator, Created::Reason::BoardRefill);
    EXPECT_EQ(tree.All<Moved>().size(), 7u);
    EXPECT_TRUE(tree.Root->VerifyTree());
}

TEST_F(PieceDrop, MatchAtBottomCollectsAChestAndOtherwiseGivesNull) {
    Load(Level());
    // Unlike DropPieces, this gives null when there is nothing to collect.
    EXPECT_EQ(logic->MatchAtBottom(), nullptr);

    Put(3, 7, Prototype::Chest);
    Tree bottom(logic->MatchAtBottom());
    ASSERT_NE(bottom.Root, nullptr);
    EXPECT_EQ(bottom.Root->As<Entry>()->Initiator, Entry::Reason::AtBottomCheck);
    // The chest leaves an open square at the bottom, so the drop that follows has one gem to add
    // at the top.
    EXPECT_EQ(logic->Board().GetGemAt(3, 7, 0), nullptr);
    Tree refill(logic->DropPieces());
    EXPECT_EQ(refill.All<Created>().size(), 1u);
}

}  // namespace
