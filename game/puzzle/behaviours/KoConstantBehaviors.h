/*
 * Gives a slot a fixed yes or no for shooting, spinning away, covering, hammering, colour and size
 * counting. Each question has a pair of classes, one answering true and one false, and neither
 * reads its arguments, so one object can serve any number of pieces at once. The gem table builds
 * one object of each class and puts its pointer in the slots of the pieces that need it. Choosing
 * between an object that says false and a null slot therefore happens where a piece's row is
 * written.
 */
#pragma once
// Strategies that answer a constant. A filled slot that answers false still
// ends the group's walk down the stack, unlike an empty slot, and the gem
// table relies on that difference.

#include "game/puzzle/board/IKoBehaviors.h"

class KoShootBehaviorCan final : public IKoCanShootBehavior {
public:
    KoShootBehaviorCan() noexcept : IKoCanShootBehavior(KoBehaviorId::ShootBehaviorCan) {}
    bool OnCanShoot(KoGemGroup&, KoGemPiece&) const override { return true; }
};

// MissingReel holds this together with KoSpinAwayBehaviorCant, and the table derives its
// Invincible tag from that pair.
class KoShootBehaviorCant final : public IKoCanShootBehavior {
public:
    KoShootBehaviorCant() noexcept : IKoCanShootBehavior(KoBehaviorId::ShootBehaviorCant) {}
    bool OnCanShoot(KoGemGroup&, KoGemPiece&) const override { return false; }
};

class KoSpinAwayBehaviorCan final : public IKoCanSpinAwayBehavior {
public:
    KoSpinAwayBehaviorCan() noexcept : IKoCanSpinAwayBehavior(KoBehaviorId::SpinAwayBehaviorCan) {}
    bool OnCanSpinAway(KoGemGroup&, KoGemPiece&) const override { return true; }
};

class KoSpinAwayBehaviorCant final : public IKoCanSpinAwayBehavior {
public:
    KoSpinAwayBehaviorCant() noexcept : IKoCanSpinAwayBehavior(KoBehaviorId::SpinAwayBehaviorCant) {}
    bool OnCanSpinAway(KoGemGroup&, KoGemPiece&) const override { return false; }
};

class KoCanCoverBehaviorCan final : public IKoCanCoverBehavior {
public:
    KoCanCoverBehaviorCan() noexcept : IKoCanCoverBehavior(KoBehaviorId::CanCoverBehaviorCan) {}
    bool OnCanCover(KoGemGroup&, KoGemPiece&) const override { return true; }
};

// The table adds the CantCover tag by comparing a piece's slot with its one shared object of this
// class, so a second object would answer the same yet leave the tag off.
class KoCanCoverBehaviorCant final : public IKoCanCoverBehavior {
public:
    KoCanCoverBehaviorCant() noexcept : IKoCanCoverBehavior(KoBehaviorId::CanCoverBehaviorCant) {}
    bool OnCanCover(KoGemGroup&, KoGemPiece&) const override { return false; }
};

class KoCanHammerBehaviorCan final : public IKoCanHammerBehavior {
public:
    KoCanHammerBehaviorCan() noexcept : IKoCanHammerBehavior(KoBehaviorId::CanHammerBehaviorCan) {}
    bool OnCanHammer(KoGemGroup&, KoGemPiece&) const override { return true; }
};

class KoCanHammerBehaviorCant final : public IKoCanHammerBehavior {
public:
    KoCanHammerBehaviorCant() noexcept : IKoCanHammerBehavior(KoBehaviorId::CanHammerBehaviorCant) {}
    bool OnCanHammer(KoGemGroup&, KoGemPiece&) const override { return false; }
};

class KoColoredBehaviorColor final : public IKoColoredBehavior {
public:
    KoColoredBehaviorColor() noexcept : IKoColoredBehavior(KoBehaviorId::ColoredBehaviorColor) {}
    bool OnIsColoredGem(KoGemGroup&) const override { return true; }
};

class KoColoredBehaviorNoColor final : public IKoColoredBehavior {
public:
    KoColoredBehaviorNoColor() noexcept : IKoColoredBehavior(KoBehaviorId::ColoredBehaviorNoColor) {}
    bool OnIsColoredGem(KoGemGroup&) const override { return false; }
};

class KoMatchSizeBehaviorCount final : public IKoMatchSizeBehavior {
public:
    KoMatchSizeBehaviorCount() noexcept : IKoMatchSizeBehavior(KoBehaviorId::MatchSizeBehaviorCount) {}
    bool OnMatchSize(KoGemGroup&, KoGemPiece&) const override { return true; }
};

// Barrels and crates use this for both sizes. Ice, vines and chains leave the match size slot null
// instead, so the walk goes on to the gem they cover.
class KoMatchSizeBehaviorDontCount final : public IKoMatchSizeBehavior {
public:
    KoMatchSizeBehaviorDontCount() noexcept : IKoMatchSizeBehavior(KoBehaviorId::MatchSizeBehaviorDontCount) {}
    bool OnMatchSize(KoGemGroup&, KoGemPiece&) const override { return false; }
};
