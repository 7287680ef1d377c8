#pragma once
// How a piece takes a hit: lose one, change colour, take none, hand it to
// the object's top-left square, be matched outright, spawn a ruby, or pause
// the spreading obstacles first. Shared by every board of every thread, so
// the objects hold only their constructor values; all state they change is
// on the pieces and the board they are given.
//
//   // a barrel with two extra hits: damaged 2 -> 1, 1 -> 0, then fully matched
//   KoMoveResults* hit = group.OnDamaged(position, board, random);

#include "game/puzzle/board/IKoBehaviors.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"

// The default: the first hit matches the piece.
class KoDamagedBehaviorFullyMatch final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorFullyMatch() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorFullyMatch) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;
};

// The makers: the hit shows, nothing is lost.
class KoDamagedBehaviorInfiniteHits final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorInfiniteHits() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorInfiniteHits) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;
};

// The ordered vault: one step along its possible colours per hit.
class KoDamagedBehaviorNextColor final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorNextColor() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorNextColor) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;
};

// The random vaults: a drawn colour the piece does not show yet.
class KoDamagedBehaviorRandomColor final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorRandomColor() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorRandomColor) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;
};

// The other squares of debris and mine carts: the top-left square decides.
class KoDamagedBehaviorReferToMaster final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorReferToMaster() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorReferToMaster) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;
};

// One hit per hit; with none left the piece, and every square of its
// object, is fully matched.
class KoDamagedBehaviorRemoveHit final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorRemoveHit() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorRemoveHit) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;
};

// At most one hit per turn from ordinary hits (the Damaged tag remembers it
// until the turn's end); a hammered piece takes every hit.
class KoDamagedBehaviorRemoveHitOnce final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorRemoveHitOnce() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorRemoveHitOnce) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;
};

// The mine cart: the next behaviour takes the hit, and when it did, a new
// piece appears on top of the group and is revealed at once.
class KoDamagedBehaviorSpawnGem final : public IKoDamagedBehavior {
public:
    // The next behaviour must be set; without one no hit is ever taken.
    KoDamagedBehaviorSpawnGem(KoDefinitionTableGems::Prototype gemToSpawn, const IKoDamagedBehavior* nextBehavior);
    KoDefinitionTableGems::Prototype GemToSpawn() const noexcept { return _gemToSpawn; }
    const IKoDamagedBehavior* NextBehavior() const noexcept { return _nextBehavior; }
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;

private:
    const KoDefinitionTableGems::Prototype _gemToSpawn;
    const IKoDamagedBehavior* const _nextBehavior;
};

// Ice, lava, vines and their makers: any hit pauses every spreader of the
// tag on the gem layer for the coming turn, then the next link decides the
// damage. Stunned results are shown only under a result of that link.
class KoDamagedBehaviorStopSpread final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorStopSpread(KoGemPiece::Tag spreaderTag, const IKoDamagedBehavior* nextBehaviorToRun,
                                bool addStunResults) noexcept
        : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorStopSpread),
          _spreaderTag(spreaderTag),
          _nextBehaviorToRun(nextBehaviorToRun),
          _addStunResults(addStunResults) {}
    KoGemPiece::Tag SpreaderTag() const noexcept { return _spreaderTag; }
    const IKoDamagedBehavior* NextBehaviorToRun() const noexcept { return _nextBehaviorToRun; }
    bool AddStunResults() const noexcept { return _addStunResults; }
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;

private:
    const KoGemPiece::Tag _spreaderTag;
    const IKoDamagedBehavior* const _nextBehaviorToRun;
    const bool _addStunResults;
};
