#pragma once
// Whether a spreading piece (ice, lava, vines or one of their makers) may
// enter or strengthen a group: asked of the group's first piece with the
// slot. The gem table combines these into one KoCanSpreadBehaviorMultiple
// per piece kind, so for example ice lets stronger ice in and refuses vines
// and lava.
//
// Shared by every board of every thread: they keep nothing but the list a
// combination was built with.

#include <utility>
#include <vector>

#include "game/puzzle/board/IKoBehaviors.h"

// Spreaders of its own kind only when they are strictly stronger; a
// spreader made this turn counts one hit weaker. Other spreaders pass.
class KoCanSpreadBehaviorCompareIce final : public IKoCanSpreadBehavior {
public:
    KoCanSpreadBehaviorCompareIce() noexcept : IKoCanSpreadBehavior(KoBehaviorId::CanSpreadBehaviorCompareIce) {}
    bool OnCanSpread(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece,
                     KoGemPiece& spreadSourcePiece) const override;
};

class KoCanSpreadBehaviorCompareLava final : public IKoCanSpreadBehavior {
public:
    KoCanSpreadBehaviorCompareLava() noexcept : IKoCanSpreadBehavior(KoBehaviorId::CanSpreadBehaviorCompareLava) {}
    bool OnCanSpread(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece,
                     KoGemPiece& spreadSourcePiece) const override;
};

class KoCanSpreadBehaviorCompareVines final : public IKoCanSpreadBehavior {
public:
    KoCanSpreadBehaviorCompareVines() noexcept : IKoCanSpreadBehavior(KoBehaviorId::CanSpreadBehaviorCompareVines) {}
    bool OnCanSpread(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece,
                     KoGemPiece& spreadSourcePiece) const override;
};

// All of its parts must agree, asked in order.
class KoCanSpreadBehaviorMultiple final : public IKoCanSpreadBehavior {
public:
    explicit KoCanSpreadBehaviorMultiple(std::vector<const IKoCanSpreadBehavior*> behaviors)
        : IKoCanSpreadBehavior(KoBehaviorId::CanSpreadBehaviorMultiple), _behaviors(std::move(behaviors)) {}
    const std::vector<const IKoCanSpreadBehavior*>& Behaviors() const noexcept { return _behaviors; }
    bool OnCanSpread(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece,
                     KoGemPiece& spreadSourcePiece) const override;

private:
    std::vector<const IKoCanSpreadBehavior*> _behaviors;
};

class KoCanSpreadBehaviorNoIce final : public IKoCanSpreadBehavior {
public:
    KoCanSpreadBehaviorNoIce() noexcept : IKoCanSpreadBehavior(KoBehaviorId::CanSpreadBehaviorNoIce) {}
    bool OnCanSpread(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece,
                     KoGemPiece& spreadSourcePiece) const override;
};

class KoCanSpreadBehaviorNoLava final : public IKoCanSpreadBehavior {
public:
    KoCanSpreadBehaviorNoLava() noexcept : IKoCanSpreadBehavior(KoBehaviorId::CanSpreadBehaviorNoLava) {}
    bool OnCanSpread(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece,
                     KoGemPiece& spreadSourcePiece) const override;
};

class KoCanSpreadBehaviorNoVines final : public IKoCanSpreadBehavior {
public:
    KoCanSpreadBehaviorNoVines() noexcept : IKoCanSpreadBehavior(KoBehaviorId::CanSpreadBehaviorNoVines) {}
    bool OnCanSpread(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece,
                     KoGemPiece& spreadSourcePiece) const override;
};

// Refuses vines; anything else is up to the pieces below (a frog or a ring
// riding on a gem lets through what the gem lets through).
class KoCanSpreadBehaviorNoVinesCheckBelow final : public IKoCanSpreadBehavior {
public:
    KoCanSpreadBehaviorNoVinesCheckBelow() noexcept
        : IKoCanSpreadBehavior(KoBehaviorId::CanSpreadBehaviorNoVinesCheckBelow) {}
    bool OnCanSpread(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece,
                     KoGemPiece& spreadSourcePiece) const override;
};
