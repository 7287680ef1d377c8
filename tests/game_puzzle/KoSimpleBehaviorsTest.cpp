// The simple behaviours on small boards of table-made pieces: shooting onto
// a lock and a gem, walls and their edge tags, the frog maker, rings,
// missing squares, chomped spreaders and the fully-matched variants.

#include <gtest/gtest.h>

#include <vector>

#include "KoRulesTestSupport.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/results/KoBoardResults.h"
#include "game/puzzle/results/KoMoveResultsGemChanged.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGemStunned.h"
#include "game/puzzle/results/KoMoveResultsRevealed.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Tag = KoGemPiece::Tag;
using Prototype = KoDefinitionTableGems::Prototype;
using StateReason = KoMoveResultsStateEntry::Reason;

using Tree = rules_test::ResultTree;

// Three columns by four rows, with row 0 at the top and row 3 at the bottom. No game is loaded:
// tests put questions straight to groups and read the result trees they return.
class SimpleBehaviors : public ::testing::Test {
protected:
    KoGemArena arena;
    // Members are initialised in order of declaration, so the arena has to stay above the board it
    // makes.
    KoBoard& board = *arena.NewBoard(3, 4);
    VoRandomGenerator random{7};
    // Lets a test call a shared behaviour directly, or hand it to a piece that the table gives
    // another one.
    const KoDefinitionTableGems::SharedBehaviors& b = KoDefinitionTableGems::Instance().Behaviors();

    KoGemPiece* Make(Prototype prototype) { return KoDefinitionTableGems::Instance().MakeGem(prototype, arena, false); }
    // A group of new pieces, listed from the top, put on the board.
    KoGemGroup* Place(VoPointInt3d at, std::initializer_list<Prototype> pieces) {
        KoGemGroup* group = arena.NewGroup();
        // Appends, so index 0 is the top piece: {Ruby, RedNormal} has the ruby at 0 and the red
        // gem at 1.
        for (Prototype prototype : pieces) group->AddPieceAt(Make(prototype), group->GetPieceCount());
        board.InsertGemAt(group, at);
        return group;
    }
};

// A question to a group goes down from its top piece, and the first piece with a behaviour for it
// answers. The two stacks differ just in the top piece: the ruby lets the question through to the
// red gem, the missing square answers no itself.
TEST_F(SimpleBehaviors, ConstantAnswersEndTheWalkEmptySlotsDoNot) {
    // A ruby has no can-cover slot: the gem below answers.
    KoGemGroup* overGem = Place({0, 0, 0}, {Prototype::Ruby, Prototype::RedNormal});
    EXPECT_TRUE(overGem->OnCanCover());
    // A missing square's can't-cover ends the walk even above a coverable gem.
    KoGemGroup* overMissing = Place({1, 0, 0}, {Prototype::MissingSquare, Prototype::RedNormal});
    EXPECT_FALSE(overMissing->OnCanCover());
    EXPECT_FALSE(Place({2, 0, 0}, {Prototype::MissingReel})->OnCanShoot());
    EXPECT_TRUE(Place({2, 1, 0}, {Prototype::BlueNormal})->OnIsColoredGem());
    EXPECT_FALSE(Place({2, 2, 0}, {Prototype::Stone})->OnMatchSize());
}

// A lock keeps its group on the square and takes in the shot pieces above itself. The test then
// matches those pieces away one at a time and checks that the lock is hit once, at the moment it
// is uncovered.
TEST_F(SimpleBehaviors, ShootingOntoALockStacksThePiecesAndRevealingDamagesIt) {
    KoGemGroup* lockGroup = Place({1, 1, 0}, {Prototype::Lock});
    KoGemPiece* lock = lockGroup->GetTopmostPiece();
    rules_test::Damaged hit;
    lock->DamagedBehavior = &hit;
    KoGemGroup* shot = rules_test::Group(arena, {Make(Prototype::RedNormal), Make(Prototype::BlueNormal)});
    KoGemPiece* red = shot->GetPieceAt(0);
    KoGemPiece* blue = shot->GetPieceAt(1);

    Tree covered(lockGroup->OnCovered(*shot, board, {1, 1, 0}));
    ASSERT_EQ(covered.Root->As<KoMoveResultsStateEntry>()->Initiator, StateReason::CoveringGem);
    EXPECT_TRUE(lock->HasTag(Tag::Covered));
    // The shot pieces keep their order on top of the lock: red 0, blue 1, lock 2. The shot group
    // ends up empty, and the board still holds the lock's group.
    EXPECT_EQ(lockGroup->Pieces(), (std::vector<KoGemPiece*>{red, blue, lock}));
    EXPECT_EQ(shot->GetPieceCount(), 0);
    EXPECT_EQ(board.GetGemAt(1, 1, 0), lockGroup);
    // Bottom piece first: destroyed then created, each with its old index.
    ASSERT_EQ(covered.Root->GetNumberOfResultingActions(), 4);
    // Two results per piece, so the list names each piece twice: children 0 and 1 move blue,
    // children 2 and 3 move red.
    const std::vector<KoGemPiece*> order{blue, blue, red, red};
    for (int i = 0; i < 4; ++i) {
        if (i % 2 == 0) {
            auto* destroyed = covered.Child(i)->As<KoMoveResultsGemPieceDestroyed>();
            ASSERT_NE(destroyed, nullptr);
            EXPECT_EQ(destroyed->Initiator, KoMoveResultsGemPieceDestroyed::Reason::ShotOntoLock);
            EXPECT_EQ(destroyed->DestroyedGemPiece(), order[static_cast<std::size_t>(i)]);
            EXPECT_EQ(destroyed->DestroyedGemGroup(), shot);
        } else {
            auto* created = covered.Child(i)->As<KoMoveResultsGemPieceCreated>();
            ASSERT_NE(created, nullptr);
            EXPECT_EQ(created->Initiator, KoMoveResultsGemPieceCreated::Reason::ShotOntoLock);
            EXPECT_EQ(created->CreatedPiece(), order[static_cast<std::size_t>(i)]);
            EXPECT_EQ(created->OwnerGroup(), lockGroup);
            // Blue is created by child 1 at index 1 and red by child 3 at index 0, the places they
            // had in the shot group.
            EXPECT_EQ(created->IndexInGroup, i == 1 ? 1 : 0);
        }
    }

    // The first match takes red away. Blue still lies on the lock, so Covered stays and no hit is
    // dealt.
    Tree first(lockGroup->OnFullyMatched({1, 1, 0}, board, random));
    EXPECT_TRUE(lock->HasTag(Tag::Covered));
    EXPECT_TRUE(hit.asked.empty());
    // The second match takes blue, the last piece above the lock. Now the lock is revealed, loses
    // Covered and takes its hit within the same call.
    Tree second(lockGroup->OnFullyMatched({1, 1, 0}, board, random));
    EXPECT_FALSE(lock->HasTag(Tag::Covered));
    EXPECT_EQ(hit.asked, std::vector<KoGemPiece*>{lock});
    // Destroyed blue, then the lock revealed with its one hit under it.
    auto* revealed = second.Child(0)->As<KoMoveResultsRevealed>();
    ASSERT_NE(revealed, nullptr);
    EXPECT_EQ(revealed->RevealedGemPiece(), lock);
    EXPECT_EQ(revealed->GetNumberOfResultingActions(), 1);
    // Revealed again without Covered: no further hit.
    Tree again(KoBoardResults::OnRevealed(*lockGroup, {1, 1, 0}, board, random));
    EXPECT_EQ(hit.asked.size(), 1u);
}

// Unlike a lock, an ordinary target does not merge with the shot: the shot group takes over the
// square, and the target's pieces are reported destroyed.
TEST_F(SimpleBehaviors, ShootingOntoAGemDestroysItsPiecesAndTakesTheSquare) {
    KoGemGroup* target = Place({2, 3, 0}, {Prototype::Ruby, Prototype::RedNormal});
    KoGemGroup* shot = rules_test::Group(arena, {Make(Prototype::BlueNormal)});
    Tree covered(target->OnCovered(*shot, board, {2, 3, 0}));
    ASSERT_EQ(covered.Root->GetNumberOfResultingActions(), 2);
    for (int i = 0; i < 2; ++i) {
        auto* destroyed = covered.Child(i)->As<KoMoveResultsGemPieceDestroyed>();
        ASSERT_NE(destroyed, nullptr);
        EXPECT_EQ(destroyed->Initiator, KoMoveResultsGemPieceDestroyed::Reason::Covered);
        // Top piece first here, ruby then red, the reverse of the lock's order. The target group
        // still holds its pieces after the call, which is why they can be looked up by index.
        EXPECT_EQ(destroyed->DestroyedGemPiece(), target->GetPieceAt(i));
        EXPECT_EQ(destroyed->CoveringGem, shot);
        EXPECT_EQ(destroyed->FinalPosition, VoPointInt3d(2, 3, 0));
    }
    EXPECT_EQ(board.GetGemAt(2, 3, 0), shot);
}

// Five walls form a cross around (1, 1). Level start gives a wall a tag for a side where another
// wall adjoins, and destroying the centre must take back the four tags that pointed at it.
TEST_F(SimpleBehaviors, WallsTakeEdgeTagsAtLevelStartAndNeighboursLoseThemWhenOneGoes) {
    for (VoPointInt3d at : {VoPointInt3d(1, 1, 0), VoPointInt3d(1, 0, 0), VoPointInt3d(1, 2, 0), VoPointInt3d(0, 1, 0),
                            VoPointInt3d(2, 1, 0)})
        Place(at, {Prototype::Wall});
    // A gem beside the wall at (1, 0) shows that an occupied neighbour is not enough; it has to be
    // a wall.
    Place({0, 0, 0}, {Prototype::RedNormal});
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 4; ++y) {
            if (KoGemGroup* group = board.GetGemAt(x, y, 0)) {
                // Tags are set without a result, so null is the right answer for walls and for the
                // gem alike.
                EXPECT_EQ(group->OnLevelStart({x, y, 0}, board, random), nullptr);
            }
        }
    }
    KoGemPiece* centre = board.GetGemAt(1, 1, 0)->GetTopmostPiece();
    for (Tag side : {Tag::Top, Tag::Bottom, Tag::Left, Tag::Right}) EXPECT_TRUE(centre->HasTag(side));
    KoGemPiece* above = board.GetGemAt(1, 0, 0)->GetTopmostPiece();
    EXPECT_TRUE(above->HasTag(Tag::Bottom));
    // Row 0 has no row above it, so no Top tag.
    EXPECT_FALSE(above->HasTag(Tag::Top));
    EXPECT_FALSE(above->HasTag(Tag::Left));  // (0, 0) holds a gem, not a wall

    Tree gone(board.GetGemAt(1, 1, 0)->OnFullyMatched({1, 1, 0}, board, random));
    ASSERT_TRUE(gone.Root->Is<KoMoveResultsGemPieceDestroyed>());
    EXPECT_EQ(board.GetGemAt(1, 1, 0), nullptr);
    // Below, left, right, above: each loses the tag that pointed here.
    const VoPointInt3d order[] = {{1, 2, 0}, {0, 1, 0}, {2, 1, 0}, {1, 0, 0}};
    // Read together with `order`: the wall below at (1, 2) loses Top, the left one loses Right,
    // the right one loses Left and the one above loses Bottom.
    const Tag cleared[] = {Tag::Top, Tag::Right, Tag::Left, Tag::Bottom};
    std::vector<KoMoveResultsGemPieceChanged*> changes;
    // The results are filtered by type, so other children of the destroyed result do not upset the
    // count of four.
    for (int i = 0; i < gone.Root->GetNumberOfResultingActions(); ++i) {
        if (auto* changed = gone.Child(i)->As<KoMoveResultsGemPieceChanged>()) changes.push_back(changed);
    }
    ASSERT_EQ(changes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(changes[i]->Position, order[i]);
        // The result keeps the tags from before and after the change, so the lost tag still shows
        // in InitialTags although the piece itself no longer has it.
        EXPECT_TRUE(changes[i]->InitialTags->Has(cleared[i]));
        EXPECT_FALSE(changes[i]->FinalTags->Has(cleared[i]));
        EXPECT_FALSE(board.GetGemAt(order[i])->GetTopmostPiece()->HasTag(cleared[i]));
    }
}

// The maker lies on layer -1 under square (1, 2), and its frog appears on layer 0 above it.
// TimeUntilAction is 0 when a frog is due and -1 while one is out; ResetTime is where the count
// starts again once the frog is gone.
class FrogMaker : public SimpleBehaviors {
protected:
    KoGemPiece* maker = nullptr;
    void SetUp() override {
        maker = Place({1, 2, -1}, {Prototype::FrogMaker})->GetTopmostPiece();
        maker->ExtraHits = 2;
        maker->ResetTime = 4;
    }
    // Start puts level start to the maker's group, which is enough to make a due maker try to
    // spawn.
    KoMoveResults* Start() { return board.GetGemAt(1, 2, -1)->OnLevelStart({1, 2, -1}, board, random); }
};

TEST_F(FrogMaker, SpawnsAFrogOnTopOfAPlainGroupWhenDue) {
    KoGemGroup* gems = Place({1, 2, 0}, {Prototype::RedNormal});
    Tree started(Start());
    auto* created = started.Root->As<KoMoveResultsGemPieceCreated>();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Initiator, KoMoveResultsGemPieceCreated::Reason::MadeBySpawner);
    EXPECT_EQ(created->InitialPosition, VoPointInt3d(1, 2, 0));
    KoGemPiece* frog = gems->GetTopmostPiece();
    EXPECT_EQ(created->CreatedPiece(), frog);
    EXPECT_TRUE(frog->HasTag(Tag::GoldenFrog));
    // The frog takes over the maker's ExtraHits, and its link back lets the maker hear later that
    // it has gone.
    EXPECT_EQ(frog->ExtraHits, 2);
    EXPECT_EQ(frog->LinkedPiece, maker);
    EXPECT_EQ(maker->TimeUntilAction, -1);
}

// A blocked maker changes nothing and keeps its time at 0, so it stays due. The cases are a
// powerup on top, a frog already there, and no group at all.
TEST_F(FrogMaker, SpawnsNothingOverATappableOrFrogOrEmptySquare) {
    for (Prototype blocker : {Prototype::HBurst, Prototype::GoldenFrog}) {
        SCOPED_TRACE(VoEnumToText(blocker));
        KoGemGroup* gems = Place({1, 2, 0}, {blocker, Prototype::RedNormal});
        Tree started(Start());
        EXPECT_EQ(started.Root, nullptr);
        EXPECT_EQ(gems->GetPieceCount(), 2);
        EXPECT_EQ(maker->TimeUntilAction, 0);
        // Cleared for the next blocker; after the last one it also leaves the square empty for the
        // check below.
        board.RemoveGemAt(1, 2, 0);
    }
    Tree empty(Start());
    EXPECT_EQ(empty.Root, nullptr);
    EXPECT_EQ(maker->TimeUntilAction, 0);
}

// A maker that starts with -1 believes its frog is out and looks for it in the squares above. A
// frog in row 0 is not accepted, so the maker gives up and restarts its count.
TEST_F(FrogMaker, RelinksItsFrogAboveOrResetsWhenItIsOnlyInRowZero) {
    maker->TimeUntilAction = -1;
    KoGemPiece* topFrog = Place({1, 0, 0}, {Prototype::GoldenFrog})->GetTopmostPiece();
    Tree first(Start());
    EXPECT_EQ(topFrog->LinkedPiece, nullptr);
    // Reset to 4, then counted down once in the same call.
    EXPECT_EQ(maker->TimeUntilAction, 3);

    // The first start left 3 here, so -1 has to be set again to make the maker search. This time
    // the frog in row 1 is found and linked, and the count stays at -1.
    maker->TimeUntilAction = -1;
    KoGemPiece* frog = Place({1, 1, 0}, {Prototype::GoldenFrog, Prototype::RedNormal})->GetTopmostPiece();
    Tree second(Start());
    EXPECT_EQ(frog->LinkedPiece, maker);
    EXPECT_EQ(maker->TimeUntilAction, -1);
}

TEST_F(FrogMaker, ResetsWhenItsFrogLeavesAndPassesOtherFrogsOn) {
    KoGemGroup* makers = board.GetGemAt(1, 2, -1);
    KoGemPiece* lower = Make(Prototype::FrogMaker);
    lower->ResetTime = 9;
    // Index 1 puts the second maker below the first. The reset times 4 and 9 tell which of the two
    // reacted.
    makers->AddPieceAt(lower, 1);
    maker->TimeUntilAction = -1;
    lower->TimeUntilAction = -1;
    KoGemPiece* lowerFrog = Make(Prototype::GoldenFrog);
    lowerFrog->LinkedPiece = lower;
    // The frog belongs to the lower maker. The upper one must leave its own -1 alone and pass the
    // news down, where the count restarts at 9.
    EXPECT_EQ(makers->OnLinkedGemDestroyed({1, 2, -1}, board, lowerFrog), nullptr);
    EXPECT_EQ(maker->TimeUntilAction, -1);
    EXPECT_EQ(lower->TimeUntilAction, 9);

    // A chomped frog finds its maker on the board.
    KoGemGroup* frogGroup = Place({0, 0, 0}, {Prototype::GoldenFrog});
    frogGroup->GetTopmostPiece()->LinkedPiece = maker;
    // The frog sits at (0, 0), away from its maker at (1, 2), so the link and not the square
    // decides who is told. The count is the full 4, with no countdown in the same call as there is
    // at level start.
    EXPECT_EQ(frogGroup->OnChomped({0, 0, 0}, board), nullptr);
    EXPECT_EQ(maker->TimeUntilAction, 4);
}

// One match removes both pieces: the ring is destroyed, the red gem is revealed, and the match
// then goes on to that gem as a nested result. With no piece left, the group leaves the board.
TEST_F(SimpleBehaviors, ARingPassesItsMatchToTheGemBelow) {
    KoGemGroup* group = Place({0, 1, 0}, {Prototype::Ring, Prototype::RedNormal});
    KoGemPiece* ring = group->GetPieceAt(0);
    KoGemPiece* red = group->GetPieceAt(1);
    Tree matched(group->OnFullyMatched({0, 1, 0}, board, random));
    auto* destroyed = matched.Root->As<KoMoveResultsGemPieceDestroyed>();
    ASSERT_NE(destroyed, nullptr);
    EXPECT_EQ(destroyed->DestroyedGemPiece(), ring);
    ASSERT_EQ(matched.Root->GetNumberOfResultingActions(), 2);
    EXPECT_TRUE(matched.Child(0)->Is<KoMoveResultsRevealed>());
    auto* consequences = matched.Child(1)->As<KoMoveResultsStateEntry>();
    ASSERT_NE(consequences, nullptr);
    EXPECT_EQ(consequences->Initiator, StateReason::BasicGemMatchConsequences);
    EXPECT_EQ(consequences->ResultingAction(0)->As<KoMoveResultsGemPieceDestroyed>()->DestroyedGemPiece(), red);
    EXPECT_EQ(group->GetPieceCount(), 0);
    EXPECT_EQ(board.GetGemAt(0, 1, 0), nullptr);
}

// Asks the lowest of three holes for the open square its chain leads to. The answer is the first
// square upwards that is not a hole, here (0, 0), and it is the same whether that square is empty
// or holds a gem.
TEST_F(SimpleBehaviors, MissingSquaresLookUpwardsThroughTheirChain) {
    for (int y = 1; y <= 3; ++y) Place({0, y, 0}, {Prototype::MissingSquare});
    KoGemGroup* bottom = board.GetGemAt(0, 3, 0);
    EXPECT_EQ(bottom->OnFindOpenSquare(board, {0, 3, 0}), VoPointInt3d(0, 0, 0));
    Place({0, 0, 0}, {Prototype::RedNormal});
    EXPECT_EQ(bottom->OnFindOpenSquare(board, {0, 3, 0}), VoPointInt3d(0, 0, 0));
    Place({0, 0, 0}, {Prototype::MissingSquare});
    // With holes up to the top row the answer is row -1, which lies off the board, so a caller has
    // to check the range before using it.
    EXPECT_EQ(bottom->OnFindOpenSquare(board, {0, 3, 0}), VoPointInt3d(0, -1, 0));
    // Starts as false, so the true below must come from the call: a hole at the bottom is not
    // collected, and the caller is told to go on looking.
    bool keepChecking = false;
    Tree skipped(bottom->OnAtBottom({0, 3, 0}, board, keepChecking, random));
    EXPECT_EQ(skipped.Root, nullptr);
    EXPECT_TRUE(keepChecking);
}

TEST_F(SimpleBehaviors, AChestAtTheBottomIsCollected) {
    KoGemGroup* chest = Place({1, 3, 0}, {Prototype::Chest});
    // Starts as true, the opposite of the hole's case, so the false shows that the chest ended the
    // search.
    bool keepChecking = true;
    Tree collected(chest->OnAtBottom({1, 3, 0}, board, keepChecking, random));
    EXPECT_FALSE(keepChecking);
    ASSERT_NE(collected.Root, nullptr);
    EXPECT_TRUE(collected.Root->Is<KoMoveResultsGemPieceDestroyed>());
    EXPECT_EQ(board.GetGemAt(1, 3, 0), nullptr);
}

// Ice and its maker count as one kind, and the pause reaches them on layer 0. The ice on layer 1
// and the lava pieces are there to show where it stops.
TEST_F(SimpleBehaviors, ChompingASpreaderPausesItsKindOnTheGemLayer) {
    KoGemPiece* chomped = Place({0, 0, 0}, {Prototype::Ice})->GetTopmostPiece();
    KoGemPiece* ice = Place({1, 0, 0}, {Prototype::Ice})->GetTopmostPiece();
    KoGemPiece* paused = Place({2, 0, 0}, {Prototype::Ice})->GetTopmostPiece();
    paused->Paused = true;
    KoGemPiece* maker = Place({0, 1, 0}, {Prototype::IceMaker})->GetTopmostPiece();
    KoGemPiece* deepIce = Place({1, 1, 1}, {Prototype::Ice})->GetTopmostPiece();
    KoGemPiece* lava = Place({2, 1, 0}, {Prototype::Lava})->GetTopmostPiece();
    KoGemPiece* lavaMaker = Place({2, 2, 0}, {Prototype::LavaMaker})->GetTopmostPiece();

    Tree chomp(board.GetGemAt(0, 0, 0)->OnChomped({0, 0, 0}, board));
    ASSERT_NE(chomp.Root, nullptr);
    // This variant answers with an empty placeholder: pieces are paused, but no stun is reported.
    EXPECT_EQ(chomp.Root->As<KoMoveResultsStateEntry>()->Initiator, StateReason::PlaceHolder);
    EXPECT_EQ(chomp.Root->GetNumberOfResultingActions(), 0);
    EXPECT_TRUE(chomped->Paused && ice->Paused && maker->Paused);
    EXPECT_FALSE(deepIce->Paused || lava->Paused);

    // The maker variant reports stuns, but not for the chomped piece.
    for (KoGemPiece* piece : {chomped, ice, paused, maker}) piece->Paused = false;
    // Called straight from the shared table, with the maker named as the chomped piece.
    Tree makerChomp(b._chompStopIceMaker->OnChomped(*board.GetGemAt(0, 1, 0), {0, 1, 0}, board, *maker));
    std::vector<KoGemPiece*> stunned;
    for (int i = 0; i < makerChomp.Root->GetNumberOfResultingActions(); ++i)
        stunned.push_back(makerChomp.Child(i)->As<KoMoveResultsGemPieceStunned>()->StunnedGemPiece());
    // Columns outer, rows inner.
    EXPECT_EQ(stunned, (std::vector<KoGemPiece*>{chomped, ice, paused}));

    // Lava chomps pause lava only.
    Tree lavaChomp(board.GetGemAt(2, 1, 0)->OnChomped({2, 1, 0}, board));
    // Lava differs from ice here: its maker is not paused along with it.
    EXPECT_TRUE(lava->Paused);
    EXPECT_FALSE(lavaMaker->Paused);
}

TEST_F(SimpleBehaviors, FullyMatchedVariants) {
    // Destroy self: the barrel's group leaves; other layers are not asked.
    KoGemGroup* barrel = Place({0, 0, 0}, {Prototype::BarrelEmpty});
    KoGemPiece* grassPiece = Make(Prototype::Grass);
    rules_test::Damaged grassHit;
    // Records the square and the triggering piece of a call. The list is mutable because the
    // behaviour's method is const, and the answer is a placeholder that must turn up in the result
    // tree.
    struct InSquare : IKoMatchInSquareBehavior {
        InSquare() : IKoMatchInSquareBehavior(KoBehaviorId::MatchInSquareBehaviorDamageGrass) {}
        KoMoveResults* OnMatchInSquare(KoGemGroup&, VoPointInt3d position, KoBoard&, KoGemPiece&,
                                       KoGemPiece* triggeringPiece, VoRandomGenerator&) const override {
            asked.push_back({position, triggeringPiece});
            return KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::PlaceHolder);
        }
        mutable std::vector<std::pair<VoPointInt3d, KoGemPiece*>> asked;
    } inSquare;
    grassPiece->MatchInSquareBehavior = &inSquare;
    // The grass goes on layer 1 of the barrel's square, so a match that spreads to the other
    // layers would reach the recorder.
    board.InsertGemAt(rules_test::Group(arena, {grassPiece}), 0, 0, 1);
    Tree barrelGone(barrel->OnFullyMatched({0, 0, 0}, board, random));
    EXPECT_EQ(board.GetGemAt(0, 0, 0), nullptr);
    EXPECT_EQ(barrelGone.Root->GetNumberOfResultingActions(), 0);
    EXPECT_TRUE(inSquare.asked.empty());

    // Destroy self and square: the linked maker hears, the other layer is matched.
    KoGemPiece* maker = Place({2, 3, 0}, {Prototype::FrogMaker})->GetTopmostPiece();
    maker->ResetTime = 5;
    maker->TimeUntilAction = -1;
    KoGemGroup* gem = Place({0, 0, 0}, {Prototype::GoldenFrog, Prototype::BlueNormal});
    KoGemPiece* frog = gem->GetTopmostPiece();
    frog->LinkedPiece = maker;
    // Swaps in the variant that also matches the rest of the square, so the same square and
    // recorder now give the opposite outcome to the barrel's.
    frog->FullyMatchedBehavior = b._destroyAndSquare;
    Tree frogGone(gem->OnFullyMatched({0, 0, 0}, board, random));
    // The maker stands on another square and hears of the loss through the frog's link: -1 becomes
    // its ResetTime of 5.
    EXPECT_EQ(maker->TimeUntilAction, 5);
    ASSERT_EQ(inSquare.asked.size(), 1u);
    // The position passed on is the grass's own, with layer 1, while the trigger is the frog from
    // layer 0.
    EXPECT_EQ(inSquare.asked[0].first, VoPointInt3d(0, 0, 1));
    EXPECT_EQ(inSquare.asked[0].second, frog);
    // The gem is still there, so the group stays.
    EXPECT_EQ(board.GetGemAt(0, 0, 0), gem);
    // Revealed, then the in-square answer.
    ASSERT_EQ(frogGone.Root->GetNumberOfResultingActions(), 2);
    EXPECT_TRUE(frogGone.Child(0)->Is<KoMoveResultsRevealed>());

    // A linked piece on no square is reported and skipped.
    KoGemGroup* lone = Place({1, 3, 0}, {Prototype::RedNormal});
    // The new maker is never put on the board, so there is no square to tell. The match must still
    // finish and remove the gem.
    lone->GetTopmostPiece()->LinkedPiece = Make(Prototype::FrogMaker);
    Tree loneGone(lone->OnFullyMatched({1, 3, 0}, board, random));
    EXPECT_EQ(board.GetGemAt(1, 3, 0), nullptr);
}

}  // namespace
