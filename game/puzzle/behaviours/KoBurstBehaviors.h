#pragma once
// The damaged behaviours of the powerups. Each first destroys the powerup
// through its group's fully-matched event, then queues its projectiles on
// the board (KoBoard::AddBurstDirection): lists of squares with the time
// each is hit, hanging under the powerup's destroyed result. They hit
// nothing themselves; the firing steps the projectiles later.
//
// The rockets also announce their projectiles (direction, id, start offset)
// on the destroyed result so the presentation can fly them. The superwild
// with bursts is the odd one: it queues nothing and turns the gems of its
// colour into powerups at once.
//
// Stateless, shared by every game on every thread.

#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/board/IKoBehaviors.h"

// The 3x3 block around the powerup, one projectile rippling outward.
class KoDamagedBehaviorABurst final : public IKoDamagedBehavior {
public:
    static constexpr float _areaSpreadDelay = 0.01f;

    KoDamagedBehaviorABurst() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorABurst) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;
};

// A rocket each way along the powerup's row.
class KoDamagedBehaviorHBurst final : public IKoDamagedBehavior {
public:
    static constexpr float HorizontalSpeed = 20.0f;

    KoDamagedBehaviorHBurst() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorHBurst) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;
};

// A rocket each way along the powerup's column.
class KoDamagedBehaviorVBurst final : public IKoDamagedBehavior {
public:
    static constexpr float VerticalSpeed = 20.0f;

    KoDamagedBehaviorVBurst() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorVBurst) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;
};

// Four rockets: up, down, left, right.
class KoDamagedBehaviorPlusBurst final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorPlusBurst() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorPlusBurst) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;
};

// Hits every colour gem of its colour on the board, one projectile each.
class KoDamagedBehaviorSuperwild final : public IKoDamagedBehavior {
public:
    static constexpr float _superwildMatchTime = 0.6f;
    // When only one gem of the colour is left, it is hit sooner.
    static constexpr float _singleTargetTime = 0.2f;
    // The destroyed result's delay when nothing of the colour is left.
    static constexpr float _noTargetDelay = 0.25f;

    KoDamagedBehaviorSuperwild() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorSuperwild) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;

    // The gem colour a superwild piece seeks: Blue unless it carries another
    // superwild colour tag.
    static KoGemPiece::Tag ColorOf(const KoGemPiece& piece) noexcept;
};

// A superwild combined with bursts: every gem of its colour becomes one of
// the combined burst kinds, appearing in a clockwise sweep.
class KoDamagedBehaviorSpreadBursts final : public IKoDamagedBehavior {
public:
    static constexpr float _superwildDelayMin = 0.1f;
    static constexpr float _superwildDelayMax = 0.4f;
    // The powerup left on the superwild's own square comes after the sweep.
    static constexpr float _ownSquareDelay = 0.41f;

    KoDamagedBehaviorSpreadBursts() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorSpreadBursts) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;

    // Negative when a sorts before b around the origin: by angle (clockwise
    // on screen from just above the leftward ray), then nearest first on one
    // ray; 0 when neither comes first.
    static int ComparePositions(VoPointInt3d a, VoPointInt3d b, VoPointInt3d origin) noexcept;
};

// Every other square of the board, rippling outward.
class KoDamagedBehaviorWholeBoard final : public IKoDamagedBehavior {
public:
    static constexpr float _wholeBoardDelay = 0.1f;

    KoDamagedBehaviorWholeBoard() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorWholeBoard) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;
};

// The 5x5 block around the powerup.
class KoDamagedBehaviorWideAreaBurst final : public IKoDamagedBehavior {
public:
    static constexpr float _areaSpreadDelay = 0.01f;

    KoDamagedBehaviorWideAreaBurst() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorWideAreaBurst) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;
};

// Horizontal rockets along three rows.
class KoDamagedBehaviorWideHorizontalBurst final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorWideHorizontalBurst() noexcept
        : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorWideHorizontalBurst) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;
};

// A three-square-wide cross shared out among twelve rockets.
class KoDamagedBehaviorWidePlusBurst final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorWidePlusBurst() noexcept : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorWidePlusBurst) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;
};

// Vertical rockets along three columns.
class KoDamagedBehaviorWideVerticalBurst final : public IKoDamagedBehavior {
public:
    KoDamagedBehaviorWideVerticalBurst() noexcept
        : IKoDamagedBehavior(KoBehaviorId::DamagedBehaviorWideVerticalBurst) {}
    KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& damagedPiece,
                             VoRandomGenerator& random) const override;
};
