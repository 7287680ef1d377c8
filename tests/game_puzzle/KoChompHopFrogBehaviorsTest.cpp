// Chompers, golden frogs and frog makers as the turn ends: timers, eating,
// hopping past what a frog cannot land on, leaving the board, spawning, and
// the turn passed on to the pieces below.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/puzzle/results/KoMoveResultsGemActivating.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "tests/game_puzzle/KoPostMoveTestBoard.h"

namespace {

using namespace post_move_test;
using Access = KoGameLogicTestAccess;
using Activating = KoMoveResultsGemPieceActivating;
using Created = KoMoveResultsGemPieceCreated;
using Destroyed = KoMoveResultsGemPieceDestroyed;

// Runs the end-of-turn rules for chompers, golden frogs and frog makers on a test board, then
// checks both the result nodes and the state left on the pieces. The chomper tests play a whole
// end of turn through Move(). The hop and spawn tests instead hand one behaviour a list of
// records, a piece paired with the square it was collected at, so order and stale positions can be
// chosen freely. The last two tests call OnTurnElapsed on a single group to see what it records or
// clears. Rows count downwards, so moving up a column lowers y.
class Chompers : public PostMoveBoard {};

// The chomp falls on the turn that finds the timer at 0, not on the turn that brings it there.
// From 2 the timer goes 2 to 1 and 1 to 0, both reported as preparing; the third turn chomps and
// reloads ResetTime, 3.
TEST_F(Chompers, CountDownThenEatAndRestart) {
    FillWithGems();
    // The chomper sits at z = -2 of the same column and row as the gem it eats at z = 0.
    KoGemPiece* chomper = Put({4, 4, -2}, Prototype::Chomper);
    chomper->TimeUntilAction = 2;
    chomper->ResetTime = 3;

    const std::vector<Activating::Reason> expected{Activating::Reason::PreparingToChomp,
                                                   Activating::Reason::PreparingToChomp, Activating::Reason::Chomping};
    const std::vector<int> timers{1, 0, 3};
    for (std::size_t turn = 0; turn < expected.size(); ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn + 1));
        const auto acts = All<Activating>(Move());
        ASSERT_EQ(acts.size(), 1u);
        EXPECT_EQ(acts[0]->Initiator, expected[turn]);
        EXPECT_EQ(acts[0]->AffectedPiece(), chomper);
        EXPECT_EQ(chomper->TimeUntilAction, timers[turn]);
        EXPECT_TRUE(needsPieceDrop);
        EXPECT_EQ(Call(), nullptr);
    }
    // Checked after the third turn, the one that chomps: the gem is gone and nothing has refilled
    // the square yet.
    EXPECT_EQ(board.GetGemAt(4, 4, 0), nullptr);
}

// With no gem at (2, 2, 0) the chomp is still reported, but without child results, and the timer
// reloads to 5 as after a real meal.
TEST_F(Chompers, OnAnEmptySquareStillChompAndRestart) {
    KoGemPiece* chomper = Put({2, 2, -2}, Prototype::Chomper);
    chomper->ResetTime = 5;
    const auto acts = All<Activating>(Move());
    ASSERT_EQ(acts.size(), 1u);
    EXPECT_EQ(acts[0]->Initiator, Activating::Reason::Chomping);
    EXPECT_EQ(acts[0]->GetNumberOfResultingActions(), 0);
    EXPECT_EQ(chomper->TimeUntilAction, 5);
    EXPECT_TRUE(needsPieceDrop);
}

class Frogs : public PostMoveBoard {
protected:
    // Adds the frog to the group already standing at the square, so a gem must have been placed
    // there first. The frog then rides on that gem instead of replacing it.
    KoGemPiece* FrogOn(VoPointInt3d at) {
        KoGemPiece* frog = Make(Prototype::GoldenFrog);
        board.GetGemAt(at)->AddPiece(frog);
        return frog;
    }
    // Runs the hop stage alone. The position in a record is where the frog was collected and may
    // differ from where it stands now.
    KoMoveResults* Hop(std::initializer_list<std::pair<KoGemPiece*, VoPointInt3d>> frogs) {
        return Keep(hop.HopUp(Records<KoTurnElapsedBehaviorHopUp::HopUpData>(board, frogs), logic));
    }
    // Runs the spawn stage alone; the answer is null when no maker in the list produces a frog.
    KoMoveResults* Spawn(std::initializer_list<std::pair<KoGemPiece*, VoPointInt3d>> makers) {
        return Keep(spawn.SpawnFrog(Records<KoTurnElapsedBehaviorSpawnFrogs::SpawnFrogData>(board, makers), logic));
    }
    const KoTurnElapsedBehaviorHopUp hop;
    const KoTurnElapsedBehaviorSpawnFrogs spawn;
};

// What lies directly above a frog at (2, 5): it hops past it onto the gem at (2, 3).
class FrogsHopPast : public Frogs, public ::testing::WithParamInterface<int> {};

TEST_P(FrogsHopPast, WhatItCannotLandOn) {
    FillWithGems();
    const VoPointInt3d above(2, 4, 0);
    // Each case spoils (2, 4) in a different way and leaves the plain gem at (2, 3) as the nearest
    // landing place.
    switch (GetParam()) {
        case 0: board.RemoveGemAt(above); break;
        case 1: Put(above, Prototype::HBurst); break;
        case 2: Put(above, Prototype::IceMaker); break;
        // This second frog is not in the records passed to Hop, so it stays where it is and acts
        // purely as an obstacle.
        case 3: FrogOn(above); break;
    }
    KoGemPiece* frog = FrogOn({2, 5, 0});
    // Taken before the hop, because the HopAway result must name the group the frog left, not the
    // one it joined.
    KoGemGroup* from = board.GetGemAt(2, 5, 0);

    KoMoveResults* root = Hop({{frog, {2, 5, 0}}});
    ASSERT_EQ(root->GetNumberOfResultingActions(), 2);
    const auto* on = root->ResultingAction(0)->As<Created>();
    const auto* away = root->ResultingAction(1)->As<Destroyed>();
    ASSERT_TRUE(on != nullptr && away != nullptr);
    EXPECT_EQ(on->Initiator, Created::Reason::HopOn);
    EXPECT_EQ(on->InitialPosition, VoPointInt3d(2, 3, 0));
    EXPECT_EQ(away->Initiator, Destroyed::Reason::HopAway);
    EXPECT_EQ(away->FinalPosition, VoPointInt3d(2, 5, 0));
    EXPECT_EQ(away->DestroyedGemGroup(), from);
    // The same piece object changes groups: it is now on top at (2, 3) and its old group no longer
    // finds it.
    EXPECT_EQ(Top({2, 3, 0}), frog);
    EXPECT_EQ(from->FindPiece(frog), -1);
}

// Empty square, tappable powerup, invincible obstacle, another golden frog.
INSTANTIATE_TEST_SUITE_P(Blockers, FrogsHopPast, ::testing::Values(0, 1, 2, 3));

// Row 0 has nothing above it, so the hop yields a HopAway with no HopOn before it. The frog's
// LinkedPiece leads back to its maker, whose timer goes from -1, waiting, to its ResetTime of 5.
TEST_F(Frogs, LeaveTheBoardFromTheTopRowAndRestartTheirMaker) {
    FillWithGems();
    KoGemPiece* maker = Put({3, 7, -1}, Prototype::FrogMaker);
    maker->TimeUntilAction = -1;
    maker->ResetTime = 5;
    KoGemPiece* frog = FrogOn({3, 0, 0});
    frog->LinkedPiece = maker;

    KoMoveResults* root = Hop({{frog, {3, 0, 0}}});
    ASSERT_EQ(root->GetNumberOfResultingActions(), 1);
    EXPECT_EQ(root->ResultingAction(0)->As<Destroyed>()->Initiator, Destroyed::Reason::HopAway);
    EXPECT_EQ(board.FindGemPiece(frog), VoPointInt3d(-1, -1, -1));
    EXPECT_EQ(maker->TimeUntilAction, 5);

    // Without a maker on the board the frog just leaves.
    KoGemPiece* orphan = FrogOn({5, 0, 0});
    // This maker is created but not put on the board, so the link is set yet leads to no placed
    // piece.
    orphan->LinkedPiece = Make(Prototype::FrogMaker);
    EXPECT_EQ(Hop({{orphan, {5, 0, 0}}})->GetNumberOfResultingActions(), 1);
}

// Order decides the outcome. The upper frog goes from row 3 to row 2, which frees the gem in row
// 3; the lower one then passes the empty row 4 and lands there. Had the lower frog gone first, row
// 3 would still have been blocked.
TEST_F(Frogs, TheUpperFrogOfAColumnHopsFirstAndTheLowerMayTakeItsGem) {
    FillWithGems();
    board.RemoveGemAt(1, 4, 0);
    KoGemPiece* lower = FrogOn({1, 5, 0});
    KoGemPiece* upper = FrogOn({1, 3, 0});
    // Records in collection order; the stage sorts them by row.
    KoMoveResults* root = Hop({{lower, {1, 5, 0}}, {upper, {1, 3, 0}}});
    const auto created = All<Created>(root);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0]->CreatedPiece(), upper);
    EXPECT_FLOAT_EQ(created[0]->DeltaTime, 0.0f);
    EXPECT_EQ(created[1]->CreatedPiece(), lower);
    // Successive hops in one stage start 0.1 apart, so the second frog waits 0.1.
    EXPECT_FLOAT_EQ(created[1]->DeltaTime, 0.1f);
    EXPECT_EQ(board.FindGemPiece(upper), VoPointInt3d(1, 2, 0));
    EXPECT_EQ(board.FindGemPiece(lower), VoPointInt3d(1, 3, 0));
}

TEST_F(Frogs, AreLookedUpWhereTheyAreNowOrSkippedWhenGone) {
    FillWithGems();
    KoGemPiece* moved = FrogOn({4, 6, 0});
    // Never placed, so the lookup fails and its recorded square (0, 3) must not be used in its
    // stead.
    KoGemPiece* gone = Make(Prototype::GoldenFrog);
    // Collected at (4, 7); a drop has since moved it up to (4, 6).
    KoMoveResults* root = Hop({{moved, {4, 7, 0}}, {gone, {0, 3, 0}}});
    const auto created = All<Created>(root);
    ASSERT_EQ(created.size(), 1u);
    // One row above the frog's present row 6. Counting from the recorded row 7 would have given
    // row 6, its own square.
    EXPECT_EQ(created[0]->InitialPosition, VoPointInt3d(4, 5, 0));
    // Both results, HopOn and HopAway, belong to the moved frog; the missing one adds nothing.
    EXPECT_EQ(root->GetNumberOfResultingActions(), 2);
}

TEST_F(Frogs, MakersSpawnUpTheirColumnIncludingTheirOwnRowInRecordOrder) {
    FillWithGems();
    std::vector<KoGemPiece*> makers;
    for (int x = 0; x < 3; ++x) {
        makers.push_back(Put({x, 6, -1}, Prototype::FrogMaker));
        // A different value per maker shows which maker a frog took its ExtraHits from.
        makers.back()->ExtraHits = x;
    }
    KoMoveResults* root = Spawn({{makers[2], {2, 6, -1}}, {makers[0], {0, 6, -1}}, {makers[1], {1, 6, -1}}});
    ASSERT_NE(root, nullptr);
    const auto created = All<Created>(root);
    ASSERT_EQ(created.size(), 3u);
    const std::vector<int> columns{2, 0, 1};
    for (std::size_t i = 0; i < created.size(); ++i) {
        KoGemPiece* frog = created[i]->CreatedPiece();
        EXPECT_EQ(created[i]->Initiator, Created::Reason::MadeBySpawner);
        EXPECT_FLOAT_EQ(created[i]->DeltaTime, 0.1f * static_cast<float>(i));
        EXPECT_EQ(created[i]->InitialPosition, VoPointInt3d(columns[i], 6, 0));
        EXPECT_EQ(Top({columns[i], 6, 0}), frog);
        EXPECT_TRUE(frog->HasTag(Tag::GoldenFrog));
        // The link lets the frog restart this maker when it leaves the board; until then the
        // maker's timer stays at -1.
        EXPECT_EQ(frog->LinkedPiece, makers[static_cast<std::size_t>(columns[i])]);
        EXPECT_EQ(frog->ExtraHits, columns[i]);
        EXPECT_EQ(makers[static_cast<std::size_t>(columns[i])]->TimeUntilAction, -1);
    }
}

TEST_F(Frogs, MakersCountDownSilentlyWaitWhileTheirFrogLivesAndRetryWhenBlocked) {
    FillWithGems();
    KoGemPiece* counting = Put({0, 5, -1}, Prototype::FrogMaker);
    counting->TimeUntilAction = 2;
    KoGemPiece* waiting = Put({1, 5, -1}, Prototype::FrogMaker);
    waiting->TimeUntilAction = -1;
    // Column 4 from the maker's row up: a frog, a missing square, a tappable powerup, a frog.
    KoGemPiece* blocked = Put({4, 3, -1}, Prototype::FrogMaker);
    FrogOn({4, 3, 0});
    Put({4, 2, 0}, Prototype::MissingSquare);
    Put({4, 1, 0}, Prototype::VBurst);
    FrogOn({4, 0, 0});

    // Null although one timer moved: counting down from 2 to 1 gives no result, and neither does
    // waiting or being blocked.
    EXPECT_EQ(Spawn({{counting, {0, 5, -1}}, {waiting, {1, 5, -1}}, {blocked, {4, 3, -1}}}), nullptr);
    EXPECT_EQ(counting->TimeUntilAction, 1);
    EXPECT_EQ(waiting->TimeUntilAction, -1);
    // Left at 0, not -1 or ResetTime, so the maker is still due on the next turn.
    EXPECT_EQ(blocked->TimeUntilAction, 0);
}

// The frog and the ice share one group. Both must be recorded, each under its own stage, or ice
// under a frog would stop spreading.
TEST_F(Frogs, PassTheTurnOnSoThatIceBelowAFrogStillSpreads) {
    KoGemPiece* frog = Make(Prototype::GoldenFrog);
    KoGemPiece* ice = Make(Prototype::Ice);
    KoGemGroup* group = Place({2, 4, 0}, {frog, ice});
    // Null is expected here: the call files records for later stages and changes nothing on the
    // board itself.
    EXPECT_EQ(group->OnTurnElapsed({2, 4, 0}, board, &logic), nullptr);
    const auto& records = Access::PostMoveRecords(logic);
    ASSERT_EQ(records[static_cast<int>(Stage::HopUp)].size(), 1u);
    EXPECT_EQ(records[static_cast<int>(Stage::HopUp)][0]->Piece, frog);
    ASSERT_EQ(records[static_cast<int>(Stage::SpreadIce)].size(), 1u);
    EXPECT_EQ(records[static_cast<int>(Stage::SpreadIce)][0]->Piece, ice);
    EXPECT_EQ(Access::PostMoveSources(logic)[static_cast<int>(Stage::SpreadIce)][0], ice);
}

// All three traces of a hit are set by hand so that their clearing shows. The Damaged tag matters
// most, since debris that still carries it refuses further hits.
TEST_F(Frogs, MultiSquarePartsForgetTheHitsOfTheMove) {
    KoGemPiece* part = table.MakeGem(KoDefinitionTableGems::InternalPrototype::DebrisTopLeft, logic.Arena());
    part->DamageSources.Add(part);
    part->DamageSourceProjectiles.Add(7);
    part->AddTag(Tag::Damaged);
    KoGemGroup* group = Place({1, 1, 0}, {part});
    EXPECT_EQ(group->OnTurnElapsed({1, 1, 0}, board, &logic), nullptr);
    EXPECT_TRUE(part->DamageSources.Empty());
    EXPECT_TRUE(part->DamageSourceProjectiles.Empty());
    EXPECT_FALSE(part->HasTag(Tag::Damaged));
}

}  // namespace
