// The burst-hit and superwild-spread behaviours on small boards of
// table-made pieces: pass, block and immune; once per source on debris and
// mine carts; the golden frog's hand-over; the deferred explosion; and the
// superwild's spread to the neighbours of colour gems.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KoHitTestBoard.h"
#include "game/puzzle/behaviours/KoHitByBurstBehaviors.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGemDamaged.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using namespace hit_test;
using StateReason = KoMoveResultsStateEntry::Reason;

class HitByBurst : public Board {
protected:
    // Stands for the firing powerup's destroyed result, under which every
    // hit of its projectiles hangs.
    Tree firing{KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::FiringBurst)};

    KoMoveResults* Hit(VoPointInt3d at, KoGemPiece* burst, int projectileId, bool& stop) {
        return board.GetGemAt(at)->OnHitByBurst(at, board, burst, KoGameLogic::BurstPoint(at, 0.0f, firing.Root),
                                                projectileId, stop, random);
    }
    // Hangs the reaction under the firing, as the projectile stepping does.
    void HitAndKeep(VoPointInt3d at, KoGemPiece* burst, int projectileId, bool& stop) {
        if (KoMoveResults* reaction = Hit(at, burst, projectileId, stop)) firing.Root->AddResultingAction(reaction);
    }
    int Lost(const KoGemPiece* piece, int from) const { return from - piece->ExtraHits; }
};

TEST_F(HitByBurst, EachPieceKindPassesBlocksOrIsImmune) {
    struct Case {
        const char* name;
        Prototype target;
        Prototype burst;
        bool blocks;
        bool reacts;
    };
    const Case cases[] = {
        {"SteelStopsARocketUnharmed", Prototype::Steel, Prototype::VBurst, true, false},
        {"TileLetsARocketPassUnharmed", Prototype::Tile, Prototype::VBurst, false, false},
        {"ChestIsImmuneAndPasses", Prototype::Chest, Prototype::HBurst, false, false},
        {"LockIsImmuneAndBlocks", Prototype::Lock, Prototype::VBurst, true, false},
        {"StoneIsDamagedAndStopsIt", Prototype::Stone, Prototype::VBurst, true, true},
        {"LavaMakerIsDamagedAndStopsIt", Prototype::LavaMaker, Prototype::ABurst, true, true},
        {"BarrelIsDamagedAndPasses", Prototype::BarrelEmpty, Prototype::VBurst, false, true},
        {"GemIsDamagedAndPasses", Prototype::RedNormal, Prototype::HBurst, false, true},
        {"VaultStopsARocketUnharmed", Prototype::VaultOrdered, Prototype::VBurst, true, false},
        {"VaultTakesASuperwildAndPasses", Prototype::VaultOrdered, Prototype::RedSuperwild, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KoGemGroup* group = Place({2, 2, 0}, {c.target});
        KoGemPiece* target = group->GetTopmostPiece();
        bool stop = false;
        Tree reaction(Hit({2, 2, 0}, Make(c.burst), 1, stop));
        EXPECT_EQ(stop, c.blocks);
        EXPECT_EQ(reaction.Root != nullptr, c.reacts);
        if (reaction.Root != nullptr) {
            EXPECT_TRUE(reaction.Root->HasDamagedGemGroup(group));
        } else {
            EXPECT_EQ(group->Pieces(), std::vector<KoGemPiece*>{target});
        }
        board.RemoveGemAt(2, 2, 0);
    }
}

TEST_F(HitByBurst, DebrisIsDamagedOncePerSource) {
    KoGemPiece* master =
        PlaceBigObject({1, 1, 0}, InternalPrototype::DebrisTopLeft, InternalPrototype::DebrisRemainder, 9);
    const VoPointInt3d squares[] = {{1, 1, 0}, {1, 2, 0}, {2, 1, 0}, {2, 2, 0}};
    bool stop = false;

    // An area burst's points reach every square: one hit, and each square blocks.
    KoGemPiece* area = Make(Prototype::ABurst);
    for (int i = 0; i < 4; ++i) {
        HitAndKeep(squares[i], area, 10 + i, stop);
        EXPECT_TRUE(stop);
    }
    EXPECT_EQ(Lost(master, 9), 1);
    EXPECT_FALSE(master->HasTag(Tag::Damaged));

    // One rocket along a row of the debris: once.
    KoGemPiece* rocket = Make(Prototype::HBurst);
    HitAndKeep({1, 1, 0}, rocket, 20, stop);
    HitAndKeep({2, 1, 0}, rocket, 20, stop);
    EXPECT_EQ(Lost(master, 9), 2);

    // The two rockets of a plus burst are two sources.
    KoGemPiece* plus = table.MakeCombinedGem({Make(Prototype::HBurst), Make(Prototype::VBurst)}, arena);
    HitAndKeep({1, 2, 0}, plus, 30, stop);
    HitAndKeep({2, 2, 0}, plus, 31, stop);
    EXPECT_EQ(Lost(master, 9), 4);

    // Another area burst in the same turn counts again; the first does not.
    HitAndKeep({2, 2, 0}, Make(Prototype::ABurst), 40, stop);
    HitAndKeep({1, 1, 0}, area, 41, stop);
    EXPECT_EQ(Lost(master, 9), 5);
}

TEST_F(HitByBurst, AMineCartLetsTheProjectilePassItsPartsAndTheOrigin) {
    KoGemPiece* cart =
        PlaceBigObject({0, 0, 0}, InternalPrototype::MineCartTopLeft, InternalPrototype::MineCartRemainder, 3);
    bool stop = true;
    Tree part(Hit({1, 1, 0}, Make(Prototype::VBurst), 5, stop));
    EXPECT_FALSE(stop);
    ASSERT_NE(part.Root, nullptr);
    EXPECT_EQ(part.Root->As<KoMoveResultsGemPieceDamaged>()->DestroyedGemPiece(), cart);
    EXPECT_EQ(cart->ExtraHits, 2);

    // A part whose origin has gone passes the projectile and answers nothing.
    board.RemoveGemAt(0, 0, 0);
    stop = true;
    EXPECT_EQ(Hit({0, 1, 0}, Make(Prototype::VBurst), 6, stop), nullptr);
    EXPECT_FALSE(stop);
}

TEST_F(HitByBurst, AGoldenFrogReactsAsThePieceBelowIt) {
    struct Case {
        const char* name;
        std::vector<Prototype> below;
        bool blocks;
        bool frogHit;
    };
    const Case cases[] = {
        {"OnATile", {Prototype::Tile}, false, true},
        {"OnNothing", {}, false, true},
        {"OnABlockingStone", {Prototype::Stone}, true, true},
        {"OnSteel", {Prototype::Steel}, true, false},
        {"OnAnotherFrogOnATile", {Prototype::GoldenFrog, Prototype::Tile}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KoGemPiece* frog = Make(Prototype::GoldenFrog);
        frog->ExtraHits = 1;
        KoGemGroup* group = PlaceGroup({3, 3, 0}, {frog});
        for (Prototype prototype : c.below) group->AddPieceAt(Make(prototype), group->GetPieceCount());
        bool stop = !c.blocks;
        Tree reaction(Hit({3, 3, 0}, Make(Prototype::VBurst), 1, stop));
        EXPECT_EQ(stop, c.blocks);
        EXPECT_EQ(frog->ExtraHits, c.frogHit ? 0 : 1);
        EXPECT_EQ(reaction.Root != nullptr, c.frogHit);
        board.RemoveGemAt(3, 3, 0);
    }
}

TEST_F(HitByBurst, AHitPowerupGoesOffLaterThroughAPlaceholder) {
    KoGemGroup* group = Place({2, 0, 0}, {Prototype::ABurst});
    KoGemPiece* powerup = group->GetTopmostPiece();
    bool stop = true;
    Tree reaction(Hit({2, 0, 0}, Make(Prototype::VBurst), 3, stop));
    EXPECT_FALSE(stop);
    auto* placeholder = reaction.Root->As<KoMoveResultsStateEntry>();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->Initiator, StateReason::PlaceHolder);
    EXPECT_EQ(placeholder->GetNumberOfResultingActions(), 0);
    EXPECT_EQ(group->Pieces(), std::vector<KoGemPiece*>{powerup});

    auto pending = board.GrabPendingBursts();
    ASSERT_EQ(pending.size(), 1u);
    const KoBoard::BurstDirection& explosion = pending[0];
    EXPECT_EQ(explosion.Direction, KoBoard::BurstDirection::ProjectileType::DeferredPowerupExplosion);
    EXPECT_FALSE(explosion.BlockWithJustOneHit);
    ASSERT_EQ(explosion.PendingPoints.size(), 1u);
    EXPECT_EQ(explosion.PendingPoints[0].Position, VoPointInt3d(2, 0, 0));
    EXPECT_FLOAT_EQ(explosion.PendingPoints[0].TimeOffset, 0.25f);
    EXPECT_EQ(explosion.PendingPoints[0].ParentResult, placeholder);
}

TEST_F(HitByBurst, MatchAndPassMultiClearsTheOncePerTurnMarker) {
    KoGemPiece* master =
        PlaceBigObject({0, 0, 0}, InternalPrototype::DebrisTopLeft, InternalPrototype::DebrisRemainder, 2);
    master->AddTag(Tag::Damaged);
    const KoHitByBurstBehaviorMatchAndPassMulti multi;
    bool stop = true;
    const KoGameLogic::BurstPoint point;
    Tree reaction(multi.OnHitByBurst(
        {*board.GetGemAt(0, 0, 0), {0, 0, 0}, board, *master, Make(Prototype::VBurst), point, 1, stop, random}));
    EXPECT_FALSE(stop);
    EXPECT_NE(reaction.Root, nullptr);
    EXPECT_EQ(master->ExtraHits, 1);
}

class SuperwildSpread : public HitByBurst {
protected:
    KoGemPiece* superwild = Make(Prototype::RedSuperwild);

    KoGemGroup* Gem(VoPointInt3d at, Prototype color = Prototype::RedNormal) { return Place(at, {color}, true); }
    KoGemPiece* Crate(VoPointInt3d at, int hits) {
        KoGemPiece* crate = Place(at, {Prototype::CrateEmpty})->GetTopmostPiece();
        crate->ExtraHits = hits;
        return crate;
    }
};

TEST_F(SuperwildSpread, ASuperwildsHitOnAGemDamagesTheObstaclesAroundIt) {
    Gem({2, 2, 0});
    // Left, down, right, up.
    const VoPointInt3d sides[] = {{1, 2, 0}, {2, 3, 0}, {3, 2, 0}, {2, 1, 0}};
    std::vector<KoGemPiece*> crates;
    for (VoPointInt3d side : sides) crates.push_back(Crate(side, 2));
    KoGemPiece* diagonal = Crate({1, 1, 0}, 2);

    bool stop = true;
    Tree reaction(Hit({2, 2, 0}, superwild, 1, stop));
    EXPECT_FALSE(stop);
    ASSERT_NE(reaction.Root->As<KoMoveResultsGemPieceDestroyed>(), nullptr);
    ASSERT_EQ(reaction.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        auto* entry = reaction.Child(i)->As<KoMoveResultsStateEntry>();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Initiator, StateReason::BasicGemMatchConsequences);
        EXPECT_FLOAT_EQ(entry->DeltaTime, 0.0f);
        ASSERT_EQ(entry->GetNumberOfResultingActions(), 1);
        auto* damaged = entry->ResultingAction(0)->As<KoMoveResultsGemPieceDamaged>();
        ASSERT_NE(damaged, nullptr);
        EXPECT_EQ(damaged->DestroyedGemPiece(), crates[static_cast<std::size_t>(i)]);
        EXPECT_FLOAT_EQ(damaged->DeltaTime, 0.07f);
    }
    EXPECT_EQ(diagonal->ExtraHits, 2);
}

TEST_F(SuperwildSpread, OnlyASingleSuperwildSpreadsAndNeverToColourGems) {
    Gem({0, 0, 0});
    KoGemPiece* crate = Crate({1, 0, 0}, 2);
    KoGemPiece* blue = Gem({0, 1, 0}, Prototype::BlueNormal)->GetTopmostPiece();
    bool stop = false;
    KoGemPiece* combined = table.MakeCombinedGem({Make(Prototype::RedSuperwild), Make(Prototype::HBurst)}, arena);
    ASSERT_TRUE(combined->HasTag(Tag::Superwild) && combined->HasTag(Tag::CombinedBurst));
    Tree byCombined(Hit({0, 0, 0}, combined, 1, stop));
    Tree byRocket(Hit({1, 0, 0}, Make(Prototype::VBurst), 2, stop));
    EXPECT_EQ(crate->ExtraHits, 1);  // the rocket's own hit only

    Gem({3, 3, 0});
    KoGemGroup* blueGroup = Gem({3, 4, 0}, Prototype::BlueNormal);
    Tree bySuperwild(Hit({3, 3, 0}, superwild, 3, stop));
    EXPECT_EQ(bySuperwild.Count(), 0);
    EXPECT_EQ(board.GetGemAt(3, 4, 0), blueGroup);
    EXPECT_EQ(board.GetGemAt(0, 1, 0)->GetTopmostPiece(), blue);
}

TEST_F(SuperwildSpread, AGroupAlreadyInTheSuperwildsTreeIsSkipped) {
    Gem({0, 2, 0});
    KoGemPiece* crate = Crate({1, 2, 0}, 3);
    Gem({2, 2, 0});
    bool stop = false;
    HitAndKeep({0, 2, 0}, superwild, 1, stop);
    EXPECT_EQ(crate->ExtraHits, 2);
    HitAndKeep({2, 2, 0}, superwild, 2, stop);
    EXPECT_EQ(crate->ExtraHits, 2);
}

TEST_F(SuperwildSpread, DebrisTakesOneSpreadHitPerSuperwildThroughAnyPart) {
    KoGemPiece* master =
        PlaceBigObject({1, 1, 0}, InternalPrototype::DebrisTopLeft, InternalPrototype::DebrisRemainder, 5);
    // Without a tree to look in, only the debris' own memory holds it back.
    KoGemGroup* part = board.GetGemAt(2, 2, 0);
    Tree first(part->OnSuperwildSpread({2, 2, 0}, board, superwild, random));
    ASSERT_NE(first.Root, nullptr);
    EXPECT_EQ(first.Root->As<KoMoveResultsStateEntry>()->Initiator, StateReason::BasicGemMatchConsequences);
    EXPECT_EQ(master->ExtraHits, 4);
    EXPECT_FALSE(master->HasTag(Tag::Damaged));
    EXPECT_EQ(board.GetGemAt(1, 2, 0)->OnSuperwildSpread({1, 2, 0}, board, superwild, random), nullptr);
    EXPECT_EQ(master->ExtraHits, 4);
    Tree other(part->OnSuperwildSpread({2, 2, 0}, board, Make(Prototype::BlueSuperwild), random));
    EXPECT_EQ(master->ExtraHits, 3);
}

}  // namespace
