// The piece drop on the loaded play field: columns falling as one, the
// refill's timing and speed from the generator and from makers, diagonal
// slides and their side, the re-roll for a legal shot and the rewrite of the
// re-rolled gems' moves, before-drop patterns replacing the refill, and the
// at-bottom check.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KoDropAndReelsTestSupport.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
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
    ASSERT_NE(tree.Root, nullptr);
    EXPECT_EQ(tree.Root->As<Entry>()->Initiator, Entry::Reason::PieceDrop);
    EXPECT_EQ(tree.Count(), 0);
}

TEST_F(PieceDrop, OneOpenSquareMakesTheColumnFallAtOnceAndRefillsTheTop) {
    Load(Level());
    KoGemGroup* bottomLeft = logic->Board().GetGemAt(0, 6, 0);
    logic->Board().RemoveGemAt(0, 7, 0);
    Tree tree(logic->DropPieces());

    const std::vector<Moved*> moves = tree.All<Moved>();
    ASSERT_EQ(moves.size(), 7u);
    for (const Moved* move : moves) {
        EXPECT_EQ(move->DeltaTime, 0.0f);
        EXPECT_EQ(move->FinalPosition.Y, move->InitialPosition.Y + 1);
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

// Mean speed of a one-square fall entered at `start` (acceleration 200).
float OneSquareFrom(float start) { return (start + std::sqrt(start * start + 400.0f)) / 2.0f; }

TEST_F(PieceDrop, AMakersGemFallsInForItsDistanceInRowsOverTen) {
    struct Case {
        const char* name;
        int makerRow;
        bool holeBelowMaker;
        int firstOpen;
        float fall;
    };
    // A hole under the maker hands the order up: the gem falls two rows.
    const Case cases[] = {
        {"maker right above the open square", 2, false, 3, 0.1f},
        {"maker above a hole", 1, true, 3, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Level());
        KoBoard& board = logic->Board();
        const VoPointInt3d maker(3, c.makerRow, 0);
        Put(3, c.makerRow, Prototype::Maker)->GetTopmostPiece()->GemMixNames =
            std::make_shared<const std::vector<std::string>>(1, "Board");
        if (c.holeBelowMaker) Put(3, c.makerRow + 1, Prototype::MissingSquare);
        board.RemoveGemAt(3, 6, 0);
        board.RemoveGemAt(3, 7, 0);
        Tree tree(logic->DropPieces());

        std::vector<const Created*> made;
        for (const Created* created : tree.All<Created>()) {
            if (created->InitialPosition.X == 3) made.push_back(created);
        }
        ASSERT_EQ(made.size(), 2u);
        for (const Created* created : made) {
            EXPECT_EQ(created->MakerPosition, maker);
            EXPECT_EQ(created->InitialPosition, VoPointInt3d(3, c.firstOpen, 0));
            EXPECT_EQ(created->SourceMix, logic->LevelDefinition().GetNamedMix("Board"));
            EXPECT_EQ(created->Initiator, Created::Reason::BoardRefill);
        }
        // The second order waits until the first gem has fallen in and moved on,
        // which starts with the speed of its fall in (200 x the fall time).
        EXPECT_FLOAT_EQ(made[0]->DeltaTime, 0.0f);
        EXPECT_FLOAT_EQ(made[1]->DeltaTime, c.fall);
        std::vector<const Moved*> firstMoves;
        for (const Moved* move : tree.All<Moved>()) {
            if (move->MovedGem() == made[0]->OwnerGroup()) firstMoves.push_back(move);
        }
        ASSERT_EQ(firstMoves.size(), 1u);
        EXPECT_FLOAT_EQ(firstMoves[0]->DeltaTime, c.fall);
        EXPECT_NEAR(firstMoves[0]->Speed, OneSquareFrom(200.0f * c.fall), 1e-3f);
        EXPECT_EQ(board.FindGem(made[0]->OwnerGroup()), VoPointInt3d(3, c.firstOpen + 1, 0));
        EXPECT_EQ(board.FindGem(made[1]->OwnerGroup()), VoPointInt3d(3, c.firstOpen, 0));
        EXPECT_TRUE(tree.Root->VerifyTree());
    }
}

TEST_F(PieceDrop, UnderAFixedPieceTheNeighboursSlideInTakingTurnsOfSide) {
    Load(Level());
    KoBoard& board = logic->Board();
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
    FillBoard(Prototype::Stone);
    logic->Board().RemoveGemAt(0, 0, 0);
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

TEST_F(PieceDrop, ReRolledGemsKeepTheirMovesShownWithTheNewGroups) {
    // Colourless refills: no shot ever matches, so every re-roll is made.
    Load(Level(R"({"GemMixTable": {
        "Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "Chest"}]}},
                                  {"GemGroup": {"Pieces": [{"Prototype": "Chest"}]}}]},
        "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]}}})"));
    FillBoard(Prototype::Stone);
    // Holes at the top of column 1 make rows 0 to 2 of column 0 topmost, so a
    // refill gem that fell a square is drawn again too.
    Put(1, 0, Prototype::MissingSquare);
    Put(1, 1, Prototype::MissingSquare);
    KoBoard& board = logic->Board();
    board.RemoveGemAt(0, 0, 0);
    board.RemoveGemAt(0, 1, 0);
    const VoRandomGenerator before(logic->RandomState());
    Tree tree(logic->DropPieces());

    // Two orders, then two gems per re-roll.
    EXPECT_EQ(Draws(before, logic->RandomState()), 2 + 50 * 2);
    ASSERT_EQ(tree.Count(), 3);
    const std::vector<Moved*> moves = tree.All<Moved>();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]->MovedGem(), board.GetGemAt(0, 1, 0));
    EXPECT_EQ(moves[0]->InitialPosition, VoPointInt3d(0, 0, 0));
    EXPECT_EQ(moves[0]->FinalPosition, VoPointInt3d(0, 1, 0));
    EXPECT_FLOAT_EQ(moves[0]->DeltaTime, 0.1f);
    EXPECT_FLOAT_EQ(moves[0]->Speed, OneSquareFrom(20.0f));
    EXPECT_EQ(moves[0]->Initiator, Moved::Reason::PieceDrop);

    std::vector<const KoGemGroup*> owners;
    for (const Created* made : tree.All<Created>()) {
        owners.push_back(made->OwnerGroup());
        EXPECT_EQ(made->InitialPosition, VoPointInt3d(0, 0, 0));
        EXPECT_EQ(made->SourceMix, logic->LevelDefinition().GetNamedMix("Board"));
        EXPECT_EQ(made->MakerPosition, VoPointInt3d(-1, -1, -1));
        EXPECT_FLOAT_EQ(made->DeltaTime, made->OwnerGroup() == board.GetGemAt(0, 1, 0) ? 0.0f : 0.1f);
        EXPECT_TRUE(made->CreatedPiece()->HasTag(Tag::FromBoardDrop));
        EXPECT_FALSE(made->CreatedPiece()->HasTag(Tag::JustMade));
    }
    EXPECT_EQ(owners.size(), 2u);
    EXPECT_NE(std::find(owners.begin(), owners.end(), board.GetGemAt(0, 0, 0)), owners.end());
    EXPECT_NE(std::find(owners.begin(), owners.end(), board.GetGemAt(0, 1, 0)), owners.end());
    EXPECT_TRUE(tree.Root->VerifyTree());
}

TEST_F(PieceDrop, ABeforeDropPatternReplacesTheRefillAtItsSquare) {
    Load(Level(R"({"PatternTable": {"Blue": {"SymbolDefinitions": {"B": [{"Z": 0, "GemGroup": {"Pieces":
                   [{"Prototype": "BlueNormal"}]}}]}, "PatternData": ["B"]}}})"));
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
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->OwnerGroup(), logic->Board().GetGemAt(2, 0, 0));
    EXPECT_EQ(made[0]->InitialPosition, VoPointInt3d(2, 0, 0));
    EXPECT_EQ(made[0]->DeltaTime, 0.0f);
    EXPECT_EQ(made[0]->Initiator, Created::Reason::BoardRefill);
    EXPECT_EQ(tree.All<Moved>().size(), 7u);
    EXPECT_TRUE(tree.Root->VerifyTree());
}

// A before-drop pattern at an offset placing a 2x2 object over two refills
// (top row) and two gems that fell below them: each square's part falls in
// as the group of its own square, where the group it covers came from. Queued
// twice, the second object replaces the first (its parts were just made), and
// only the second falls in.
TEST_F(PieceDrop, ABeforeDropObjectFallsInPartByPartAsTheGroupsOfItsSquares) {
    for (const int times : {1, 2}) {
        SCOPED_TRACE(times);
        Load(Level(R"({"PatternTable": {"Cart": {"SymbolDefinitions": {"c": [{"Z": 0, "GemGroup":
                   {"GroupSize": {"X": 2, "Y": 2}, "Pieces": [{"Prototype": "MineCart", "ExtraHits": 3}]}}]},
                   "PatternData": ["c ", "  "], "Filter": {"_type": "Filter", "_value": {"RootNode":
                   {"Operator": "Require", "LeftOperand": {"_type": "Tag", "_value": "JustMade"}}}}}}})"));
        KoBoard& board = logic->Board();
        board.RemoveGemAt(2, 7, 0);
        board.RemoveGemAt(3, 7, 0);
        KoGameLogic::QueuedPattern queued;
        queued.PatternName = "Cart";
        queued.Offset = VoPointInt2d(2, 0);
        queued.TargetBoard = &board;
        for (int i = 0; i < times; ++i) logic->QueuedPatterns_BeforePieceDrop.push_back(queued);
        Tree tree(logic->DropPieces());

        EXPECT_EQ(Id(board, 2, 0), "MineCartTopLeft");
        const std::vector<Created*> made = tree.All<Created>();
        EXPECT_EQ(made.size(), 4u);
        for (const VoPointInt3d square :
             {VoPointInt3d(2, 0, 0), VoPointInt3d(2, 1, 0), VoPointInt3d(3, 0, 0), VoPointInt3d(3, 1, 0)}) {
            SCOPED_TRACE(square.ToString());
            const KoGemGroup* part = board.GetGemAt(square);
            ASSERT_NE(part, nullptr);
            const auto shows = [part](const Created* c) { return c->OwnerGroup() == part; };
            ASSERT_EQ(std::count_if(made.begin(), made.end(), shows), 1);
            const Created* created = *std::find_if(made.begin(), made.end(), shows);
            EXPECT_EQ(created->CreatedPiece(), part->GetTopmostPiece());
            EXPECT_EQ(created->IndexInGroup, 0);
            EXPECT_EQ(created->Initiator, Created::Reason::BoardRefill);
            // Refills and the gems that fell from the top row all came in there.
            EXPECT_EQ(created->InitialPosition, VoPointInt3d(square.X, 0, 0));
            EXPECT_FLOAT_EQ(created->DeltaTime, 0.0f);
        }
        // Every move shows a group on the board, and its last one ends on its square.
        for (const Moved* move : tree.All<Moved>()) {
            ASSERT_NE(board.FindGem(move->MovedGem()), VoPointInt3d(-1, -1, -1));
            EXPECT_EQ(move->FinalPosition.Y, move->InitialPosition.Y + 1);
        }
        // A part is created before it moves, so the replay has its view first.
        std::set<const KoGemGroup*> createdSoFar;
        for (int i = 0; i < tree.Root->GetNumberOfResultingActions(); ++i) {
            const KoMoveResults* child = tree.Root->ResultingAction(i);
            if (const Created* created = child->As<Created>()) createdSoFar.insert(created->OwnerGroup());
            const Moved* move = child->As<Moved>();
            if (move != nullptr && move->MovedGem()->GroupSize == VoPointInt2d(2, 2))
                EXPECT_TRUE(createdSoFar.contains(move->MovedGem())) << move->FinalPosition.ToString();
        }
        for (int x : {2, 3}) {
            const KoGemGroup* lower = board.GetGemAt(x, 1, 0);
            const std::vector<Moved*> moves = tree.All<Moved>();
            EXPECT_EQ(
                std::count_if(moves.begin(), moves.end(),
                              [lower](const Moved* m) { return m->MovedGem() == lower && m->FinalPosition.Y == 1; }),
                1);
        }
        EXPECT_TRUE(tree.Root->VerifyTree());
    }
}

TEST_F(PieceDrop, MatchAtBottomCollectsAChestAndOtherwiseGivesNull) {
    Load(Level());
    EXPECT_EQ(logic->MatchAtBottom(), nullptr);

    Put(3, 7, Prototype::Chest);
    Tree bottom(logic->MatchAtBottom());
    ASSERT_NE(bottom.Root, nullptr);
    EXPECT_EQ(bottom.Root->As<Entry>()->Initiator, Entry::Reason::AtBottomCheck);
    EXPECT_EQ(logic->Board().GetGemAt(3, 7, 0), nullptr);
    Tree refill(logic->DropPieces());
    EXPECT_EQ(refill.All<Created>().size(), 1u);
}

// Two orders filled in one cycle: the maker's blue gem is on its square
// before the generator's order is filled, and the events that see the
// generator's gem count the blue gem once, on the board.
TEST_F(PieceDrop, AGemPlacedFromOneOrderIsNotCountedAgainWhileTheNextIsFilled) {
    Load(Level(R"({
        "GemMixTable": {
            "Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}}]},
            "Made": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]},
            "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]}},
        "EventTable": {
            "Start": {"Conditions": [{"_type": "LevelStart", "_value": {}}]},
            "TwoBlue": {"Conditions": [{"_type": "Population", "_value": {"Requirement": 2, "Comparator": "GreaterEqual",
                            "Filter": {"RootNode": {"Operator": "Require",
                                                    "LeftOperand": {"_type": "Tag", "_value": "Blue"}}}}}],
                        "Payloads": [{"_type": "QueueGoal", "_value": {"GoalEventName": "TwoBlue"}}]}}})"));
    ASSERT_EQ(logic->NextGoalEventName, "");
    KoBoard& board = logic->Board();
    Put(3, 2, Prototype::Maker)->GetTopmostPiece()->GemMixNames =
        std::make_shared<const std::vector<std::string>>(1, "Made");
    board.RemoveGemAt(3, 3, 0);
    // Column 0 falls, so the generator orders for its top square in the same cycle.
    board.RemoveGemAt(0, 7, 0);
    Tree tree(logic->DropPieces());

    ASSERT_EQ(board.GetGemAt(3, 3, 0)->GetTopmostPiece()->DebugIdentifier, "BlueNormal");
    const KoGemFilter blue(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(Tag::Blue));
    EXPECT_EQ(board.CountGemGroups(blue, false), 1);
    EXPECT_EQ(logic->NextGoalEventName, "");
}

}  // namespace
