#pragma once
// How a piece meets a powerup's projectile (damaged, immune, damaged once
// per source, handed below or to the object's top-left square, or set off
// later) and whether it stops the projectile; and how a neighbour of a
// colour gem takes a superwild's spread. Every hit behaviour writes
// hit.StopSpreading on every path. Shared by every board of every thread: the
// state they touch is on the pieces (DamageSources, DamageSourceProjectiles,
// the Damaged tag) and the board's pending projectiles.
//
//   bool blocked = false;
//   KoMoveResults* reaction = group.OnHitByBurst(position, board, rocket, point, projectileId, blocked, random);

#include "game/puzzle/board/IKoBehaviors.h"

// Damaged, the projectile passes on.
class KoHitByBurstBehaviorMatchAndPass final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorMatchAndPass() noexcept : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorMatchAndPass) {}
    KoMoveResults* OnHitByBurst(const KoHitByBurstContext& hit) const override;
};

// Damaged, the projectile stops here.
class KoHitByBurstBehaviorMatchAndBlock final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorMatchAndBlock() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorMatchAndBlock) {}
    KoMoveResults* OnHitByBurst(const KoHitByBurstContext& hit) const override;
};

class KoHitByBurstBehaviorImmuneAndPass final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorImmuneAndPass() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorImmuneAndPass) {}
    KoMoveResults* OnHitByBurst(const KoHitByBurstContext& hit) const override {
        hit.StopSpreading = false;
        return nullptr;
    }
};

class KoHitByBurstBehaviorImmuneAndBlock final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorImmuneAndBlock() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorImmuneAndBlock) {}
    KoMoveResults* OnHitByBurst(const KoHitByBurstContext& hit) const override {
        hit.StopSpreading = true;
        return nullptr;
    }
};

// As match-and-pass, but the once-per-turn marker is cleared first, so a
// piece that takes one hit per turn takes every projectile.
class KoHitByBurstBehaviorMatchAndPassMulti final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorMatchAndPassMulti() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorMatchAndPassMulti) {}
    KoMoveResults* OnHitByBurst(const KoHitByBurstContext& hit) const override;
};

// The vaults: only a superwild's projectile damages them (and passes);
// every other one is stopped.
class KoHitByBurstBehaviorOnlySuperwild final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorOnlySuperwild() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorOnlySuperwild) {}
    KoMoveResults* OnHitByBurst(const KoHitByBurstContext& hit) const override;
};

// The origin square of debris and mine carts: each source damages it once
// per turn. A line rocket is told apart by its projectile id (the two
// rockets of one powerup are two sources), anything else by its powerup.
class KoHitByBurstBehaviorDamageIfUnique final : public IKoHitByBurstBehavior {
public:
    explicit KoHitByBurstBehaviorDamageIfUnique(bool stopSpreading) noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorDamageIfUnique), _stopSpreading(stopSpreading) {}
    bool StopSpreading() const noexcept { return _stopSpreading; }
    KoMoveResults* OnHitByBurst(const KoHitByBurstContext& hit) const override;

private:
    const bool _stopSpreading;
};

// A single powerup hit by a projectile goes off a moment later: a one-point
// projectile on its own square, whose results will take the place of the
// placeholder answered now.
class KoHitByBurstBehaviorDeferredExplode final : public IKoHitByBurstBehavior {
public:
    // Seconds between the hit and the powerup going off.
    static constexpr float ExplosionDelay = 0.25f;

    KoHitByBurstBehaviorDeferredExplode() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorDeferredExplode) {}
    KoMoveResults* OnHitByBurst(const KoHitByBurstContext& hit) const override;
};

// The golden frog: the nearest piece below with a hit behaviour decides,
// unless it is immune-and-pass (or there is none), when the group is
// damaged and the projectile passes.
class KoHitByBurstBehaviorMatchAndParent final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorMatchAndParent() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorMatchAndParent) {}
    KoMoveResults* OnHitByBurst(const KoHitByBurstContext& hit) const override;
};

// The other squares of debris and mine carts: the hit counts on the origin.
class KoHitByBurstBehaviorReferToMaster final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorReferToMaster() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorReferToMaster) {}
    KoMoveResults* OnHitByBurst(const KoHitByBurstContext& hit) const override;
};

// A colour gem hit by a single superwild's projectile also hits its four
// neighbours, skipping groups the superwild's tree already damaged.
class KoHitByBurstBehaviorSpreadSuperwilds final : public IKoHitByBurstBehavior {
public:
    KoHitByBurstBehaviorSpreadSuperwilds() noexcept
        : IKoHitByBurstBehavior(KoBehaviorId::HitByBurstBehaviorSpreadSuperwilds) {}
    KoMoveResults* OnHitByBurst(const KoHitByBurstContext& hit) const override;
};

// Superwild spread.
class KoSuperwildSpreadBehaviorImmune final : public IKoSuperwildSpreadBehavior {
public:
    KoSuperwildSpreadBehaviorImmune() noexcept
        : IKoSuperwildSpreadBehavior(KoBehaviorId::SuperwildSpreadBehaviorImmune) {}
    KoMoveResults* OnSuperwildSpread(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece*, KoGemPiece&,
                                     VoRandomGenerator&) const override {
        return nullptr;
    }
};

// The group is damaged a moment after the gem, as a match consequence.
class KoSuperwildSpreadBehaviorDamage final : public IKoSuperwildSpreadBehavior {
public:
    // Seconds between the gem's hit and the spread's damage.
    static constexpr float SpreadDelay = 0.07f;

    KoSuperwildSpreadBehaviorDamage() noexcept
        : IKoSuperwildSpreadBehavior(KoBehaviorId::SuperwildSpreadBehaviorDamage) {}
    KoMoveResults* OnSuperwildSpread(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                     KoGemPiece* burstPiece, KoGemPiece& damagedPiece,
                                     VoRandomGenerator& random) const override;
};

// As the damage, once per superwild per turn.
class KoSuperwildSpreadBehaviorDamageOnce final : public IKoSuperwildSpreadBehavior {
public:
    KoSuperwildSpreadBehaviorDamageOnce() noexcept
        : IKoSuperwildSpreadBehavior(KoBehaviorId::SuperwildSpreadBehaviorDamageOnce) {}
    KoMoveResults* OnSuperwildSpread(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                     KoGemPiece* burstPiece, KoGemPiece& damagedPiece,
                                     VoRandomGenerator& random) const override;
};

class KoSuperwildSpreadBehaviorReferToMaster final : public IKoSuperwildSpreadBehavior {
public:
    KoSuperwildSpreadBehaviorReferToMaster() noexcept
        : IKoSuperwildSpreadBehavior(KoBehaviorId::SuperwildSpreadBehaviorReferToMaster) {}
    KoMoveResults* OnSuperwildSpread(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                     KoGemPiece* burstPiece, KoGemPiece& damagedPiece,
                                     VoRandomGenerator& random) const override;
};
