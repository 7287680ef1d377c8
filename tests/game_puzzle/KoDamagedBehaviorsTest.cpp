// The damage behaviours on small boards of table-made pieces: hits lost and
// the last one matching, once per turn for debris, vault colours, referring
// to the master square, mine cart rubies and the paused spreaders.

#include <gtest/gtest.h>

#include <vector>

#include "KoHitTestBoard.h"
#include "game/puzzle/behaviours/KoDamagedBehaviors.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDamaged.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGemStunned.h"
#include "game/puzzle/results/KoMoveResultsRevealed.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using namespace hit_test;
using StateReason = KoMoveResultsStateEntry::Reason;
using TagSet = KoGemPiece::TagSet;

// Strikes pieces through their group's OnDamaged and checks the tree of results together with the
// pieces and squares left behind. The root tells what the strike did: a damaged node for a hit
// taken, a destroyed node for a matched piece, a BigGemMatch state entry when an object of several
// squares is matched, and null when the strike is refused. Side effects such as rubies, stunned
// spreaders or matched neighbours hang below the root. Tests that strike repeatedly depend on the
// hits and tags left by the strike before.
class DamagedBehaviors : public Board {
protected:
    // Accepts a null or differently typed result and returns null after recording the failure, so
    // callers that read further fields must check the returned pointer first.
    KoMoveResultsGemPieceDamaged* ExpectDamaged(KoMoveResults* result, const KoGemPiece* piece, int from, int to) {
        auto* damaged = result != nullptr ? result->As<KoMoveResultsGemPieceDamaged>() : nullptr;
        EXPECT_NE(damaged, nullptr);
        if (damaged == nullptr) return nullptr;
        EXPECT_EQ(damaged->DestroyedGemPiece(), piece);
        EXPECT_EQ(damaged->InitialExtraHits, from);
        EXPECT_EQ(damaged->FinalExtraHits, to);
        return damaged;
    }
    // Looks at direct children and keeps their order. Other node types are skipped, which is why a
    // ruby destroyed deeper down, under its own created node, is not counted.
    static std::vector<KoGemPiece*> DestroyedPieces(const KoMoveResults* entry) {
        std::vector<KoGemPiece*> pieces;
        for (int i = 0; i < entry->GetNumberOfResultingActions(); ++i)
            if (auto* destroyed = entry->ResultingAction(i)->As<KoMoveResultsGemPieceDestroyed>())
                pieces.push_back(destroyed->DestroyedGemPiece());
        return pieces;
    }
};

// ExtraHits counts the strikes a piece survives, not the strikes it takes to destroy it. With 2
// the strikes go 2 to 1, 1 to 0, and the third, finding 0, destroys the barrel.
TEST_F(DamagedBehaviors, ABarrelWithTwoExtraHitsIsDestroyedByTheThirdHit) {
    KoGemGroup* group = Place({2, 2, 0}, {Prototype::BarrelEmpty});
    KoGemPiece* barrel = group->GetTopmostPiece();
    ASSERT_EQ(barrel->DamagedBehavior, b._removeHit);
    barrel->ExtraHits = 2;

    Tree first(group->OnDamaged({2, 2, 0}, board, random));
    auto* damaged = ExpectDamaged(first.Root, barrel, 2, 1);
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(damaged->FinalPosition, VoPointInt3d(2, 2, 0));
    EXPECT_EQ(damaged->DamagedGemGroup(), group);
    // A barrel changes no colour when hit, so the entry carries no tag sets, unlike a vault's.
    EXPECT_FALSE(damaged->InitialTags.has_value());
    EXPECT_FALSE(damaged->FinalTags.has_value());
    Tree second(group->OnDamaged({2, 2, 0}, board, random));
    ExpectDamaged(second.Root, barrel, 1, 0);
    // At 0 extra hits the barrel still stands in the same group.
    EXPECT_EQ(board.GetGemAt(2, 2, 0), group);

    Tree third(group->OnDamaged({2, 2, 0}, board, random));
    auto* destroyed = third.Root->As<KoMoveResultsGemPieceDestroyed>();
    ASSERT_NE(destroyed, nullptr);
    EXPECT_EQ(destroyed->DestroyedGemPiece(), barrel);
    EXPECT_EQ(board.GetGemAt(2, 2, 0), nullptr);
}

TEST_F(DamagedBehaviors, RemoveHitMatchesTheOtherSquaresOnlyOfABiggerGroup) {
    // A one-square barrel with no hits left touches nothing around it.
    Place({1, 0, 0}, {Prototype::RedNormal});
    Place({0, 1, 0}, {Prototype::RedNormal});
    KoGemGroup* single = Place({0, 0, 0}, {Prototype::BarrelEmpty});
    Tree alone(single->OnDamaged({0, 0, 0}, board, random));
    ASSERT_NE(alone.Root->As<KoMoveResultsGemPieceDestroyed>(), nullptr);
    EXPECT_EQ(alone.Count(), 0);
    EXPECT_NE(board.GetGemAt(1, 0, 0), nullptr);
    EXPECT_NE(board.GetGemAt(0, 1, 0), nullptr);

    // Two squares wide: the square to the right is matched under the origin's answer.
    KoGemGroup* wide = Place({2, 3, 0}, {Prototype::BarrelEmpty});
    // Just the size makes the barrel cover (2, 3) and (3, 3); the red gem to the right remains a
    // group of its own.
    wide->GroupSize = {2, 1};
    KoGemPiece* right = Place({3, 3, 0}, {Prototype::RedNormal})->GetTopmostPiece();
    Tree both(wide->OnDamaged({2, 3, 0}, board, random));
    ASSERT_NE(both.Root->As<KoMoveResultsGemPieceDestroyed>(), nullptr);
    // The neighbour's match hangs below the barrel's own destroyed node, so one tree reports the
    // whole object.
    EXPECT_EQ(DestroyedPieces(both.Root), std::vector<KoGemPiece*>{right});
    EXPECT_EQ(board.GetGemAt(3, 3, 0), nullptr);

    // The origin answers nothing: the other squares' matches are kept under a
    // big-object entry, not lost. A size reaching off the board is cut at its edge.
    KoGemPiece* silent = Make(Prototype::BarrelEmpty);
    // Without this behaviour the origin's match yields no node, leaving the other squares' results
    // with no parent to hang from.
    silent->FullyMatchedBehavior = nullptr;
    KoGemGroup* edge = PlaceGroup({3, 4, 0}, {silent});
    // Taken literally this size names 10^12 squares from (3, 4) on; cut to the board, the loop
    // ends at once and still reaches (4, 4).
    edge->GroupSize = {1000000, 1000000};
    KoGemPiece* last = Place({4, 4, 0}, {Prototype::BlueNormal})->GetTopmostPiece();
    Tree orphans(edge->OnDamaged({3, 4, 0}, board, random));
    ASSERT_NE(orphans.Root, nullptr);
    ASSERT_NE(orphans.Root->As<KoMoveResultsStateEntry>(), nullptr);
    EXPECT_EQ(orphans.Root->As<KoMoveResultsStateEntry>()->Initiator, StateReason::BigGemMatch);
    EXPECT_EQ(DestroyedPieces(orphans.Root), std::vector<KoGemPiece*>{last});
}

// The Damaged tag set by the first hit is what refuses the second, so ExtraHits stays at 2. The
// full run is 3 to 2, refused, tag cleared, 2 to 1, then under the hammer 1 to 0 and finally the
// match.
TEST_F(DamagedBehaviors, DebrisLosesOneHitPerTurnUnlessHammered) {
    KoGemPiece* master =
        PlaceBigObject({1, 1, 0}, InternalPrototype::DebrisTopLeft, InternalPrototype::DebrisRemainder, 3);
    KoGemGroup* origin = board.GetGemAt(1, 1, 0);
    {
        Tree first(origin->OnDamaged({1, 1, 0}, board, random));
        ExpectDamaged(first.Root, master, 3, 2);
        EXPECT_TRUE(master->HasTag(Tag::Damaged));
        EXPECT_EQ(origin->OnDamaged({1, 1, 0}, board, random), nullptr);
        EXPECT_EQ(master->ExtraHits, 2);
    }
    // The turn's end clears the marker.
    master->ClearTag(Tag::Damaged);
    {
        Tree next(origin->OnDamaged({1, 1, 0}, board, random));
        ExpectDamaged(next.Root, master, 2, 1);
    }
    // The hammer takes a hit on every strike, marker or not.
    master->AddTag(Tag::Hammered);
    Tree strike(origin->OnDamaged({1, 1, 0}, board, random));
    ExpectDamaged(strike.Root, master, 1, 0);
    Tree last(origin->OnDamaged({1, 1, 0}, board, random));
    // The strike that finds 0 hits matches the object, hence a state entry instead of a damaged
    // node.
    ASSERT_NE(last.Root->As<KoMoveResultsStateEntry>(), nullptr);
}

TEST_F(DamagedBehaviors, DebrisWithNoHitsLeftMatchesAllItsSquaresItsOwnFirst) {
    KoGemPiece* master =
        PlaceBigObject({2, 2, 0}, InternalPrototype::DebrisTopLeft, InternalPrototype::DebrisRemainder, 0);
    // Collected before the strike, because afterwards the squares are empty. The list is in the
    // expected order: (2, 2), (2, 3), (3, 2), (3, 3).
    const std::vector<KoGemPiece*> parts{master, Top({2, 3, 0}), Top({3, 2, 0}), Top({3, 3, 0})};
    Tree matched(board.GetGemAt(2, 2, 0)->OnDamaged({2, 2, 0}, board, random));
    auto* entry = matched.Root->As<KoMoveResultsStateEntry>();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Initiator, StateReason::BigGemMatch);
    // Columns outer, rows inner.
    EXPECT_EQ(DestroyedPieces(entry), parts);
    for (VoPointInt3d at : {VoPointInt3d(2, 2, 0), VoPointInt3d(2, 3, 0), VoPointInt3d(3, 2, 0), VoPointInt3d(3, 3, 0)})
        EXPECT_EQ(board.GetGemAt(at), nullptr);
}

// A part finds its master by subtracting PositionInGroup from its own square: (2, 2) minus (1, 1)
// gives (1, 1). The hit is then taken from the master's count and reported at the master's square.
TEST_F(DamagedBehaviors, APartHandsItsHitToTheMasterSquare) {
    KoGemPiece* master =
        PlaceBigObject({1, 1, 0}, InternalPrototype::DebrisTopLeft, InternalPrototype::DebrisRemainder, 2);
    KoGemGroup* part = board.GetGemAt(2, 2, 0);
    ASSERT_EQ(part->PositionInGroup, VoPointInt2d(1, 1));
    Tree hit(part->OnDamaged({2, 2, 0}, board, random));
    auto* damaged = ExpectDamaged(hit.Root, master, 2, 1);
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(damaged->FinalPosition, VoPointInt3d(1, 1, 0));
    // The master's once-per-turn rule holds for hits through its parts.
    EXPECT_EQ(board.GetGemAt(2, 1, 0)->OnDamaged({2, 1, 0}, board, random), nullptr);

    // A master gone, or a part naming its own square: no answer, no endless hand-over.
    board.RemoveGemAt(1, 1, 0);
    // The subtraction still gives (1, 1), which is now empty, so there is nobody to pass the hit
    // to.
    EXPECT_EQ(part->OnDamaged({2, 2, 0}, board, random), nullptr);
    // With offset (0, 0) the part at (2, 2) works out itself as its master; passing the hit on
    // would call the same part again without end.
    part->PositionInGroup = {0, 0};
    EXPECT_EQ(part->OnDamaged({2, 2, 0}, board, random), nullptr);
}

// Two extra hits and three colours fit exactly: red at 2 hits, blue at 1, green at 0. The third
// strike then finds no hits left and matches the vault.
TEST_F(DamagedBehaviors, AnOrderedVaultWalksItsColoursThenIsMatched) {
    KoGemGroup* group = Place({0, 0, 0}, {Prototype::VaultOrdered});
    KoGemPiece* vault = group->GetTopmostPiece();
    vault->PossibleColors = {Tag::Red, Tag::Blue, Tag::Green};
    vault->AddTag(Tag::Red);
    vault->ExtraHits = 2;

    const Tag expected[] = {Tag::Blue, Tag::Green};
    Tag previous = Tag::Red;
    for (Tag color : expected) {
        Tree hit(group->OnDamaged({0, 0, 0}, board, random));
        // The strike has already lowered ExtraHits when these arguments are read, so the count
        // before it is the present value plus one.
        auto* damaged = ExpectDamaged(hit.Root, vault, vault->ExtraHits + 1, vault->ExtraHits);
        ASSERT_NE(damaged, nullptr);
        ASSERT_TRUE(damaged->InitialTags.has_value() && damaged->FinalTags.has_value());
        EXPECT_TRUE(damaged->InitialTags->Has(previous));
        EXPECT_FALSE(damaged->FinalTags->Has(previous));
        EXPECT_TRUE(damaged->FinalTags->Has(color));
        // The final tags in the entry must equal the piece's live set, while the initial tags keep
        // the colour from before the strike.
        EXPECT_EQ(*damaged->FinalTags, vault->GetAllTags());
        EXPECT_TRUE(vault->HasTag(Tag::Monocolored));
        previous = color;
    }
    Tree last(group->OnDamaged({0, 0, 0}, board, random));
    ASSERT_NE(last.Root->As<KoMoveResultsGemPieceDestroyed>(), nullptr);
}

// Four hits on two colours, or one hit on an empty list, leave no colour to move to. The hit must
// still be taken, or the vault could not be worn down.
TEST_F(DamagedBehaviors, AnOrderedVaultWithMoreHitsThanColoursKeepsItsColourAndLosesTheHit) {
    struct Case {
        std::vector<Tag> colors;
        int hits;
    };
    for (const Case& c : {Case{{Tag::Red, Tag::Blue}, 4}, Case{{}, 1}}) {
        KoGemPiece* vault = Make(Prototype::VaultOrdered);
        vault->PossibleColors = c.colors;
        // Yellow is in neither list, so any change of colour would show.
        vault->AddTag(Tag::Yellow);
        vault->ExtraHits = c.hits;
        KoGemGroup* group = PlaceGroup({4, 4, 0}, {vault});
        Tree hit(group->OnDamaged({4, 4, 0}, board, random));
        auto* damaged = ExpectDamaged(hit.Root, vault, c.hits, c.hits - 1);
        ASSERT_NE(damaged, nullptr);
        EXPECT_EQ(damaged->InitialTags, damaged->FinalTags);
        EXPECT_TRUE(vault->HasTag(Tag::Yellow));
    }
}

// Each strike has to leave the colour just shown, so the vault visibly changes all 12 times. The
// draws come from the generator passed in, which makes a sequence repeatable from its seed.
TEST_F(DamagedBehaviors, ARandomVaultNeverDrawsAColourItShowsAndRepeatsWithTheSeed) {
    const std::vector<Tag> colors{Tag::Red, Tag::Blue, Tag::Green, Tag::Yellow};
    auto run = [&](int seed) {
        // A generator of its own for each run, so that the fixture's shared one, moved on by other
        // strikes, cannot influence the sequence.
        VoRandomGenerator source(seed);
        KoGemPiece* vault = Make(Prototype::VaultRandom);
        vault->PossibleColors = colors;
        vault->AddTag(Tag::Red);
        vault->ExtraHits = 12;
        KoGemGroup* group = PlaceGroup({1, 1, 0}, {vault});
        std::vector<Tag> shown;
        Tag previous = Tag::Red;
        while (vault->ExtraHits > 0) {
            Tree hit(group->OnDamaged({1, 1, 0}, board, source));
            auto* damaged = ExpectDamaged(hit.Root, vault, vault->ExtraHits + 1, vault->ExtraHits);
            // A missing entry may mean that no hit was lost, and the loop, which waits for
            // ExtraHits to reach 0, might then not end.
            if (damaged == nullptr) break;
            EXPECT_TRUE(damaged->InitialTags->Has(previous));
            EXPECT_FALSE(vault->HasTag(previous));
            // The old colour was just checked to be gone, so the listed colour the vault carries
            // now is the one this strike chose; it becomes the colour the next strike must leave.
            for (Tag color : colors)
                if (vault->HasTag(color)) previous = color;
            shown.push_back(previous);
        }
        return shown;
    };
    const std::vector<Tag> first = run(5);
    EXPECT_EQ(first.size(), 12u);
    EXPECT_EQ(run(5), first);
    EXPECT_NE(run(6), first);
}

// Once the shown red is left out, all three lists are empty, including the one naming red twice.
// The vault keeps red and goes from 2 hits to 1.
TEST_F(DamagedBehaviors, ARandomVaultWithNoOtherColourDrawsNothingAndLosesTheHit) {
    struct Case {
        std::vector<Tag> colors;
    };
    for (const Case& c : {Case{{Tag::Red}}, Case{{}}, Case{{Tag::Red, Tag::Red}}}) {
        VoRandomGenerator source(3);
        KoGemPiece* vault = Make(Prototype::VaultSemiRandom);
        vault->PossibleColors = c.colors;
        vault->AddTag(Tag::Red);
        vault->ExtraHits = 2;
        KoGemGroup* group = PlaceGroup({0, 4, 0}, {vault});
        Tree hit(group->OnDamaged({0, 4, 0}, board, source));
        auto* damaged = ExpectDamaged(hit.Root, vault, 2, 1);
        ASSERT_NE(damaged, nullptr);
        EXPECT_EQ(damaged->InitialTags, damaged->FinalTags);
        EXPECT_TRUE(vault->HasTag(Tag::Red));
        // A twin with the same seed that has drawn nothing. If the strike had used up a draw,
        // source would be a step ahead and the next values would be expected to differ, as would
        // later random results in a game.
        VoRandomGenerator untouched(3);
        EXPECT_EQ(source.Range(0, 1000), untouched.Range(0, 1000));
    }
    // One colour it does not show is taken without a draw.
    KoGemPiece* vault = Make(Prototype::VaultRandom);
    vault->PossibleColors = {Tag::Blue};
    vault->AddTag(Tag::Red);
    vault->ExtraHits = 1;
    Tree hit(PlaceGroup({0, 3, 0}, {vault})->OnDamaged({0, 3, 0}, board, random));
    EXPECT_TRUE(vault->HasTag(Tag::Blue));
    EXPECT_FALSE(vault->HasTag(Tag::Red));
}

// The cart covers four squares and starts with 1 extra hit. The first strike takes it and yields a
// ruby, a second in the same turn is refused, and the strike after the tag is cleared finds 0
// hits, so it matches the cart and yields a last ruby.
TEST_F(DamagedBehaviors, AMineCartSpawnsOneRubyPerTurnAndOneWhenItIsFinished) {
    KoGemPiece* cart =
        PlaceBigObject({0, 0, 0}, InternalPrototype::MineCartTopLeft, InternalPrototype::MineCartRemainder, 1);
    KoGemGroup* origin = board.GetGemAt(0, 0, 0);
    {
        Tree first(origin->OnDamaged({0, 0, 0}, board, random));
        ExpectDamaged(first.Root, cart, 1, 0);
        ASSERT_EQ(first.Count(), 1);
        auto* created = first.Child(0)->As<KoMoveResultsGemPieceCreated>();
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->Initiator, KoMoveResultsGemPieceCreated::Reason::MineCartHit);
        // The ruby enters the cart's own group at the front, not a square of its own.
        EXPECT_EQ(created->IndexInGroup, 0);
        EXPECT_EQ(created->OwnerGroup(), origin);
        KoGemPiece* ruby = created->CreatedPiece();
        EXPECT_TRUE(ruby->HasTag(Tag::Ruby));
        // With no extra hits, the reveal is enough to destroy it in one go.
        EXPECT_EQ(ruby->ExtraHits, 0);
        // Revealed at once, and so collected in the same step.
        ASSERT_EQ(created->GetNumberOfResultingActions(), 1);
        auto* revealed = created->ResultingAction(0)->As<KoMoveResultsRevealed>();
        ASSERT_NE(revealed, nullptr);
        EXPECT_EQ(revealed->RevealedGemPiece(), ruby);
        ASSERT_EQ(revealed->GetNumberOfResultingActions(), 1);
        EXPECT_EQ(revealed->ResultingAction(0)->As<KoMoveResultsGemPieceDestroyed>()->DestroyedGemPiece(), ruby);
        // The ruby has come and gone within one strike: created, revealed, destroyed, each nested
        // in the node before. The group holds just the cart again.
        EXPECT_EQ(origin->Pieces(), std::vector<KoGemPiece*>{cart});
    }
    // The same turn: no hit, no ruby.
    EXPECT_EQ(origin->OnDamaged({0, 0, 0}, board, random), nullptr);
    EXPECT_EQ(origin->Pieces(), std::vector<KoGemPiece*>{cart});

    // Does by hand what the end of a turn does, since no turn passes in this test.
    cart->ClearTag(Tag::Damaged);
    Tree finish(origin->OnDamaged({0, 0, 0}, board, random));
    auto* entry = finish.Root->As<KoMoveResultsStateEntry>();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Initiator, StateReason::BigGemMatch);
    // Four squares matched, then the ruby.
    ASSERT_EQ(entry->GetNumberOfResultingActions(), 5);
    EXPECT_EQ(DestroyedPieces(entry).size(), 4u);
    // Index 4 is the fifth child: the four squares take 0 to 3 and the ruby follows them.
    auto* created = entry->ResultingAction(4)->As<KoMoveResultsGemPieceCreated>();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->CreatedPiece()->HasTag(Tag::Ruby));
    EXPECT_EQ(board.GetGemAt(0, 0, 0), nullptr);
}

// A lava maker loses no hit when struck; its damaged entry reads 4 to 4. What the strike does is
// pause lava and lava makers alike, with a stunned node for those that were not paused before.
TEST_F(DamagedBehaviors, HittingALavaMakerPausesEverySpreaderAndShowsTheOthersStunned) {
    KoGemGroup* hitMaker = Place({0, 0, 0}, {Prototype::LavaMaker});
    KoGemPiece* maker = hitMaker->GetTopmostPiece();
    maker->ExtraHits = 4;
    KoGemPiece* lavaLeft = Place({0, 1, 0}, {Prototype::Lava})->GetTopmostPiece();
    KoGemPiece* lavaRight = Place({1, 0, 0}, {Prototype::Lava})->GetTopmostPiece();
    KoGemPiece* pausedLava = Place({1, 1, 0}, {Prototype::Lava})->GetTopmostPiece();
    // Already paused, so it stays paused but must not appear among the stunned.
    pausedLava->Paused = true;
    KoGemPiece* otherMaker = Place({2, 0, 0}, {Prototype::LavaMaker})->GetTopmostPiece();
    // The search covers the struck piece's layer, z = 0, so lava at z = 1 goes on unpaused.
    KoGemPiece* belowLayer = Place({3, 3, 1}, {Prototype::Lava})->GetTopmostPiece();

    Tree hit(hitMaker->OnDamaged({0, 0, 0}, board, random));
    ExpectDamaged(hit.Root, maker, 4, 4);
    EXPECT_EQ(maker->ExtraHits, 4);
    std::vector<KoGemPiece*> stunned;
    std::vector<VoPointInt3d> where;
    for (int i = 0; i < hit.Count(); ++i) {
        auto* node = hit.Child(i)->As<KoMoveResultsGemPieceStunned>();
        ASSERT_NE(node, nullptr);
        stunned.push_back(node->StunnedGemPiece());
        where.push_back(node->Position);
    }
    // The makers' link runs inside the lava link, so its stunned come first.
    EXPECT_EQ(stunned, (std::vector<KoGemPiece*>{otherMaker, lavaLeft, lavaRight}));
    EXPECT_EQ(where, (std::vector<VoPointInt3d>{{2, 0, 0}, {0, 1, 0}, {1, 0, 0}}));
    for (KoGemPiece* piece : {maker, lavaLeft, lavaRight, pausedLava, otherMaker}) EXPECT_TRUE(piece->Paused);
    EXPECT_FALSE(belowLayer->Paused);
}

// Unlike the lava maker, struck ice does lose its hit, 1 to 0. The other ice and the ice maker are
// paused as well, but without stunned nodes below the entry.
TEST_F(DamagedBehaviors, HittingASpreaderPausesSilentlyAndANullAnswerKeepsOnlyThePause) {
    KoGemGroup* iceGroup = Place({0, 0, 0}, {Prototype::Ice});
    KoGemPiece* ice = iceGroup->GetTopmostPiece();
    ice->ExtraHits = 1;
    KoGemPiece* otherIce = Place({4, 4, 0}, {Prototype::Ice})->GetTopmostPiece();
    KoGemPiece* iceMaker = Place({4, 0, 0}, {Prototype::IceMaker})->GetTopmostPiece();
    Tree hit(iceGroup->OnDamaged({0, 0, 0}, board, random));
    ExpectDamaged(hit.Root, ice, 1, 0);
    EXPECT_EQ(hit.Count(), 0);
    EXPECT_TRUE(otherIce->Paused && iceMaker->Paused && ice->Paused);

    // Without a next link nothing is answered; the stunned results go back.
    const KoDamagedBehaviorStopSpread alone(Tag::Vines, nullptr, true);
    KoGemPiece* vine = Place({2, 2, 0}, {Prototype::Vines})->GetTopmostPiece();
    KoGemPiece* otherVine = Place({2, 3, 0}, {Prototype::Vines})->GetTopmostPiece();
    EXPECT_EQ(alone.OnDamaged(*board.GetGemAt(2, 2, 0), {2, 2, 0}, board, *vine, random), nullptr);
    // The pause is written to the pieces before the answer is known, so it holds even though the
    // call returned null.
    EXPECT_TRUE(vine->Paused && otherVine->Paused);
}

// A plain gem goes straight to the full match: no count of hits is consulted first, and a single
// strike empties the square.
TEST_F(DamagedBehaviors, TheDefaultMatchesThePieceAtOnce) {
    KoGemGroup* group = Place({3, 1, 0}, {Prototype::RedNormal});
    KoGemPiece* red = group->GetTopmostPiece();
    ASSERT_EQ(red->DamagedBehavior, b._fullyMatch);
    Tree hit(group->OnDamaged({3, 1, 0}, board, random));
    ASSERT_NE(hit.Root->As<KoMoveResultsGemPieceDestroyed>(), nullptr);
    EXPECT_EQ(hit.Root->As<KoMoveResultsGemPieceDestroyed>()->DestroyedGemPiece(), red);
    EXPECT_EQ(board.GetGemAt(3, 1, 0), nullptr);
}

}  // namespace
