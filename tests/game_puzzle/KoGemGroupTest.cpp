// Groups: the stack, the match tag, the burst-hit mobility rule and the one
// dispatch that hands an event to the first piece with a filled slot.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "KoRulesTestSupport.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/results/KoBoardResults.h"
#include "game/puzzle/results/KoMoveResultsRevealed.h"

namespace {

using Tag = KoGemPiece::Tag;
using rules_test::Group;
using rules_test::Piece;

// The debug checks are a static setting, so they are switched off again after each test and do not
// reach other tests of the program. Each test gets a new fixture, with its own arena, its own
// empty board and a generator that starts from the same seed.
class KoGemGroupTest : public ::testing::Test {
protected:
    void SetUp() override { KoMoveResults::SetDebugChecks(true); }
    void TearDown() override { KoMoveResults::SetDebugChecks(false); }

    KoGemArena arena;
    // Made from the arena, which therefore has to be declared first.
    KoBoard& board = *arena.NewBoard(7, 8);
    VoRandomGenerator random{5};
};

TEST_F(KoGemGroupTest, StackInsertsOnTopOrAtAnIndex) {
    KoGemPiece* a = Piece(arena, {});
    KoGemPiece* b = Piece(arena, {});
    KoGemPiece* c = Piece(arena, {});
    KoGemGroup* group = arena.NewGroup();
    // AddPiece puts a piece on top, at index 0, so b pushes a down. AddPieceAt with the piece
    // count appends at the bottom, which gives b, a, c.
    group->AddPiece(a);
    group->AddPiece(b);
    group->AddPieceAt(c, group->GetPieceCount());
    EXPECT_EQ(group->Pieces(), (std::vector<KoGemPiece*>{b, a, c}));
    EXPECT_EQ(group->GetTopmostPiece(), b);
    EXPECT_EQ(group->FindPiece(c), 2);
    group->RemovePiece(a);
    // Removing a piece that is no longer in the stack has to change nothing.
    group->RemovePiece(a);
    EXPECT_EQ(group->FindPiece(a), -1);
    // Two pieces are left, and an index past the end gives null.
    EXPECT_EQ(group->GetPieceAt(5), nullptr);
    EXPECT_EQ(arena.NewGroup()->GetTopmostPiece(), nullptr);
}

// Pieces without a colour are passed over, so the red below an obstacle decides, and green over
// blue gives green. Wild counts as a colour of its own, and a stack without any gives Colorless.
TEST_F(KoGemGroupTest, MatchTagIsTheFirstColourFromTheTop) {
    EXPECT_EQ(Group(arena, {Piece(arena, {Tag::Obstacle}), Piece(arena, {Tag::Red})})->GetMatchTag(), Tag::Red);
    EXPECT_EQ(Group(arena, {Piece(arena, {Tag::Wild})})->GetMatchTag(), Tag::Wild);
    EXPECT_EQ(Group(arena, {Piece(arena, {Tag::Obstacle})})->GetMatchTag(), Tag::Colorless);
    EXPECT_EQ(Group(arena, {Piece(arena, {Tag::Green}), Piece(arena, {Tag::Blue})})->GetMatchTag(), Tag::Green);
}

struct MobilityCase {
    const char* Name;
    // Per piece from the top: tags, the damaged strategy (null: none), extra hits.
    struct Layer {
        std::vector<Tag> Tags;
        const IKoDamagedBehavior* Damaged;
        int ExtraHits;
    };
    // From the top down, the order in which the test appends them.
    std::vector<Layer> Layers;
    bool Immobile;
};

// By name: printed as bytes, a case would show its padding and the vector's pointers.
void PrintTo(const MobilityCase& c, std::ostream* out) { *out << c.Name; }

// The printer is found through the namespace of MobilityCase, so it has to stay in the same one.
// If it were not found, this test would see something other than the name.
TEST(KoGemGroupMobilityCaseTest, PrintsByItsName) {
    EXPECT_EQ(::testing::PrintToString(MobilityCase{"SplashImmune", {}, true}), "SplashImmune");
}

// The cases keep the addresses of these three strategies, so they need to live as long as the
// program. They are built alike except for the behaviour id.
const rules_test::Damaged kRemoveHit(KoBehaviorId::DamagedBehaviorRemoveHit);
const rules_test::Damaged kFullyMatch(KoBehaviorId::DamagedBehaviorFullyMatch);
const rules_test::Damaged kInfiniteHits(KoBehaviorId::DamagedBehaviorInfiniteHits);

class KoGemGroupMobilityTest : public ::testing::TestWithParam<MobilityCase> {};

TEST_P(KoGemGroupMobilityTest, StaysOnlyUnlessOneDontMoveDownPieceGoesWithTheHit) {
    KoGemArena arena;
    KoGemGroup* group = arena.NewGroup();
    for (const auto& layer : GetParam().Layers) {
        KoGemPiece* piece = arena.NewPiece();
        for (Tag tag : layer.Tags) piece->AddTag(tag);
        piece->DamagedBehavior = layer.Damaged;
        piece->ExtraHits = layer.ExtraHits;
        // Appends at the bottom, so the first layer of a case stays the topmost piece; AddPiece
        // would turn the stack over.
        group->AddPieceAt(piece, group->GetPieceCount());
    }
    EXPECT_EQ(group->IsImmobileAfterBurstHit(), GetParam().Immobile);
}

// The group may move only if exactly one piece has DontMoveDown and that piece goes with the hit.
// RemoveHit takes it away with 0 extra hits but not with 1, while FullyMatch does so even with 4.
// Two such pieces keep the group in place although both would go, and SplashImmune does so from
// any piece of the stack. A group without DontMoveDown is never held. The names become part of the
// test names, so they have to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Mobility, KoGemGroupMobilityTest,
    ::testing::Values(
        MobilityCase{"NoDontMoveDown", {{{Tag::Red}, &kInfiniteHits, 3}}, false},
        MobilityCase{"SplashImmune", {{{Tag::DontMoveDown, Tag::SplashImmune}, &kRemoveHit, 0}}, true},
        MobilityCase{"SplashImmuneOnAnotherPiece",
                     {{{Tag::SplashImmune}, nullptr, 0}, {{Tag::DontMoveDown}, &kRemoveHit, 0}},
                     true},
        MobilityCase{"RemoveHitWithoutExtraHits", {{{Tag::DontMoveDown}, &kRemoveHit, 0}}, false},
        MobilityCase{"RemoveHitWithAnExtraHit", {{{Tag::DontMoveDown}, &kRemoveHit, 1}}, true},
        MobilityCase{"FullyMatch", {{{Tag::DontMoveDown}, &kFullyMatch, 4}, {{Tag::Blue}, nullptr, 0}}, false},
        MobilityCase{"NoDamagedSlot", {{{Tag::DontMoveDown}, nullptr, 0}}, true},
        MobilityCase{"OtherDamagedStrategy", {{{Tag::DontMoveDown}, &kInfiniteHits, 0}}, true},
        MobilityCase{
            "TwoDontMoveDown", {{{Tag::DontMoveDown}, &kFullyMatch, 0}, {{Tag::DontMoveDown}, &kFullyMatch, 0}}, true}),
    [](const auto& info) { return info.param.Name; });

// The topmost piece has an empty slot and is passed over, the ice answers, and the blue piece
// below is not asked.
TEST_F(KoGemGroupTest, TheFirstFilledSlotAnswersForTheStack) {
    rules_test::Damaged cover;
    rules_test::Damaged gem;
    KoGemPiece* top = Piece(arena, {Tag::Ice});
    KoGemPiece* blue = Piece(arena, {Tag::Blue});
    top->DamagedBehavior = &cover;
    blue->DamagedBehavior = &gem;
    KoGemGroup* group = Group(arena, {Piece(arena, {}), top, blue});

    KoMoveResults* result = group->OnDamaged({0, 0, 0}, board, random);
    // Fatal, since the result is used next. The test then disposes of it, as do the others that
    // receive one.
    ASSERT_NE(result, nullptr);
    result->Dispose();
    EXPECT_EQ(cover.asked, std::vector<KoGemPiece*>{top});
    EXPECT_TRUE(gem.asked.empty());
}

// False is an answer and not the lack of one: the walk ends at the first filled slot, even if a
// piece further down would say yes.
TEST_F(KoGemGroupTest, AFilledSlotAnsweringFalseStopsTheWalk) {
    rules_test::CanShoot cant(false);
    rules_test::CanShoot can(true);
    KoGemPiece* top = Piece(arena, {});
    KoGemPiece* below = Piece(arena, {});
    top->CanShootBehavior = &cant;
    below->CanShootBehavior = &can;
    EXPECT_FALSE(Group(arena, {top, below})->OnCanShoot());
    EXPECT_TRUE(can.asked.empty());
    EXPECT_TRUE(Group(arena, {Piece(arena, {}), below})->OnCanShoot());
}

TEST_F(KoGemGroupTest, EmptySlotsGiveTheNeutralAnswers) {
    // A group without pieces and a group whose piece has no filled slot have to answer alike.
    for (KoGemGroup* group : {arena.NewGroup(), Group(arena, {Piece(arena, {Tag::Blue})})}) {
        EXPECT_FALSE(group->OnCanShoot());
        EXPECT_FALSE(group->OnCanCover());
        EXPECT_FALSE(group->OnMatchSize());
        EXPECT_EQ(group->OnDamaged({1, 1, 0}, board, random), nullptr);
        EXPECT_EQ(KoBoardResults::OnRevealed(*group, {1, 1, 0}, board, random), nullptr);
        EXPECT_EQ(group->OnFindOpenSquare(board, {3, 4, 0}), VoPointInt3d(3, 4, 0));
        // Starts as true, so that the false expected below can come only from the call.
        bool keepGoing = true;
        EXPECT_EQ(group->OnAtBottom({1, 1, 0}, board, keepGoing, random), nullptr);
        EXPECT_FALSE(keepGoing);
        // The call has to overwrite this with 0 even though no piece answers it.
        float speed = 9.0f;
        KoSpeedGrid speeds;
        EXPECT_EQ(group->OnSpaceBelow(board, nullptr, {0, 0, 0}, {0, 1, 0}, speeds, speed), nullptr);
        EXPECT_EQ(speed, 0.0f);
    }
}

// Without a slot the group refuses a spreader only if it is JustMade and has no extra hits. Giving
// it one hit, or leaving out the tag, is enough to be let in.
TEST_F(KoGemGroupTest, CanSpreadWithoutASlotRefusesOnlyFreshSpreadersWithoutHits) {
    KoGemGroup* group = Group(arena, {Piece(arena, {Tag::Blue})});
    KoGemPiece* fresh = Piece(arena, {Tag::Ice, Tag::JustMade});
    EXPECT_FALSE(group->OnCanSpread(*fresh));
    fresh->ExtraHits = 1;
    EXPECT_TRUE(group->OnCanSpread(*fresh));
    EXPECT_TRUE(group->OnCanSpread(*Piece(arena, {Tag::Ice})));
}

TEST_F(KoGemGroupTest, RevealedWrapsTheAnswerOfTheFirstRevealedSlot) {
    rules_test::Revealed answers(true);
    rules_test::Revealed silent(false);
    KoGemPiece* lock = Piece(arena, {Tag::Lock});
    lock->RevealedBehavior = &answers;
    KoGemPiece* cover = Piece(arena, {Tag::Ice});
    KoGemGroup* group = Group(arena, {cover, lock});

    // Taking the cover away uncovers the lock, whose slot then answers; the wrapper records the
    // piece, its group and the position that was passed in.
    KoMoveResults* result = KoBoardResults::RemovePieceWithResults(*group, cover, {2, 3, 0}, board, random);
    ASSERT_NE(result, nullptr);
    const auto* revealed = result->As<KoMoveResultsRevealed>();
    ASSERT_NE(revealed, nullptr);
    EXPECT_EQ(revealed->RevealedGemPiece(), lock);
    EXPECT_EQ(revealed->OwnerGroup(), group);
    EXPECT_EQ(revealed->RevealedPosition, VoPointInt3d(2, 3, 0));
    EXPECT_EQ(revealed->GetNumberOfResultingActions(), 1);
    // The typed pointer refers to this same result, so it is read only before this call.
    result->Dispose();

    // The cover is gone already, so the reveal is asked for directly. A filled slot that gives
    // nothing still yields a wrapper, with zero actions, whereas a stack without such a slot gives
    // null.
    lock->RevealedBehavior = &silent;
    result = KoBoardResults::OnRevealed(*group, {2, 3, 0}, board, random);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetNumberOfResultingActions(), 0);
    result->Dispose();
}

TEST_F(KoGemGroupTest, SpawnedWalksASnapshotOfTheStack) {
    rules_test::SpawnedRemovesNext spawned;
    KoGemPiece* a = Piece(arena, {});
    KoGemPiece* b = Piece(arena, {});
    KoGemPiece* c = Piece(arena, {});
    // One strategy is shared by all three pieces, so its list shows the order in which they were
    // asked.
    for (KoGemPiece* piece : {a, b, c}) piece->SpawnedBehavior = &spawned;
    KoGemGroup* group = Group(arena, {a, b, c});
    group->OnSpawned(nullptr, board, {0, 0, 0}, nullptr, random);
    // a removed b, yet b was asked: the walk used the stack as it was.
    EXPECT_EQ(spawned.asked, (std::vector<KoGemPiece*>{a, b, c}));
    EXPECT_EQ(group->GetPieceCount(), 1);

    spawned.asked.clear();
    // Given a piece, the call asks that one alone; null, as above, asks the whole stack.
    group->OnSpawned(c, board, {0, 0, 0}, nullptr, random);
    EXPECT_EQ(spawned.asked, std::vector<KoGemPiece*>{c});
}

TEST_F(KoGemGroupTest, TemplateAndLookaheadCopies) {
    KoGemGroup* source = Group(arena, {Piece(arena, {Tag::Ice}), Piece(arena, {Tag::Red})});
    source->GroupSize = {2, 1};
    source->PositionInGroup = {1, 0};

    // A copy from a template is a new group with a new id and pieces of its own, while the size
    // and the tags carry over.
    KoGemGroup* placed = arena.NewGroup(*source);
    EXPECT_NE(placed->DebugID, source->DebugID);
    EXPECT_EQ(placed->GroupSize, VoPointInt2d(2, 1));
    ASSERT_EQ(placed->GetPieceCount(), 2);
    EXPECT_NE(placed->GetPieceAt(1), source->GetPieceAt(1));
    EXPECT_TRUE(placed->GetPieceAt(1)->HasTag(Tag::Red));

    KoGemArena lookahead;
    KoCopyContext copies(lookahead);
    KoGemGroup* copy = source->MakeCopyForAI(copies);
    // A copy context remembers what it has copied: asking again gives the same group, and asking a
    // piece by itself gives the piece already in that group. Without this, two paths to one piece
    // would end in two copies.
    EXPECT_EQ(source->MakeCopyForAI(copies), copy);
    EXPECT_NE(copy->DebugID, source->DebugID);
    EXPECT_EQ(copy->PositionInGroup, VoPointInt2d(1, 0));
    EXPECT_EQ(copy->GetPieceAt(0), source->GetPieceAt(0)->MakeCopyForAI(copies));
}

// Four threads make 500 groups each, so 2000 ids have to differ. Each thread has its own arena,
// which leaves the source of the ids as what they share.
TEST(KoGemGroupIdTest, IdsStayUniqueAcrossThreads) {
    std::vector<std::vector<int>> ids(4);
    std::vector<std::thread> threads;
    for (auto& list : ids) {
        // Each thread appends to its own list. The outer vector has its full size before the first
        // thread starts, so the references stay valid.
        threads.emplace_back([&list] {
            KoGemArena arena;
            for (int i = 0; i < 500; ++i) list.push_back(arena.NewGroup()->DebugID);
        });
    }
    // The lists may be read only after all the threads have ended.
    for (auto& thread : threads) thread.join();
    std::vector<int> all;
    for (const auto& list : ids) all.insert(all.end(), list.begin(), list.end());
    // Sorting puts equal ids next to each other, so a single search for equal neighbours finds any
    // duplicate.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

}  // namespace
