#pragma once
// The behaviour slot interfaces: one operation each, implemented by the
// stateless strategy objects that the gem definition table shares between
// every piece of every game (also across the simulator's threads, so an
// operation is const and keeps nothing). Rules code never calls a slot
// itself; it asks the piece's group, which answers through the first piece
// from the top whose slot is filled (KoGemGroup::Dispatch).
//
// Every strategy names its class with a KoBehaviorId, so a rule that cares
// which strategy fills a slot compares ids:
//
//   if (piece.DamagedBehavior->Id() == KoBehaviorId::DamagedBehaviorRemoveHit) ...
//
// A KoMoveResults* answer is a fresh pooled tree the caller attaches under
// its own result (or disposes); null means nothing happened.

#include <vector>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/board/KoBehaviorId.h"
#include "game/puzzle/board/KoBoardPoints.h"
#include "game/puzzle/board/KoGem.h"

class KoBoard;
class KoGameLogic;
class KoGemGroup;
class KoMoveResults;
class VoRandomGenerator;

// Per column and row, the speed a dropping group starts with.
using KoSpeedGrid = std::vector<std::vector<float>>;
using KoMatchArea = std::vector<KoMatchPoint>;

class KoBehavior {
public:
    KoBehavior(const KoBehavior&) = delete;
    KoBehavior& operator=(const KoBehavior&) = delete;
    virtual ~KoBehavior() = default;

    KoBehaviorId Id() const noexcept { return _id; }

protected:
    explicit KoBehavior(KoBehaviorId id) noexcept : _id(id) {}

private:
    const KoBehaviorId _id;
};

class IKoSpawnedBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual void OnSpawned(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& spawnedPiece,
                           KoMoveResults* ownerResults, VoRandomGenerator& random) const = 0;
};

class IKoMatchSpreadBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    // placesToCheckForObstacles is null when a layer the match looks through
    // asks the piece below it: that piece then queues nothing from an obstacle.
    virtual void OnMatchSpread(KoGemGroup& ownerGroup, KoGemPiece& targetPiece, VoPointInt2d matchLocation,
                               bool fromObstacle, KoBoard& matchBoard, KoGemPiece::Tag matchTag,
                               KoMatchArea& matchSoFar, std::vector<VoPointInt2d>& placesToCheck,
                               std::vector<VoPointInt2d>* placesToCheckForObstacles) const = 0;
};

// What a projectile's hit hands the slot: the piece's group and square, the
// piece hit, the projectile's piece (null for none), the square's point and
// the projectile's id; the behaviour answers in StopSpreading whether the
// projectile stops here.
struct KoHitByBurstContext {
    KoGemGroup& OwnerGroup;
    VoPointInt3d Position;
    KoBoard& Board;
    KoGemPiece& DamagedPiece;
    KoGemPiece* BurstPiece;
    const KoBurstPoint& BurstPoint;
    int ProjectileId;
    bool& StopSpreading;
    VoRandomGenerator& Random;
};

class IKoHitByBurstBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual KoMoveResults* OnHitByBurst(const KoHitByBurstContext& hit) const = 0;
};

class IKoSuperwildSpreadBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual KoMoveResults* OnSuperwildSpread(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                             KoGemPiece* burstPiece, KoGemPiece& damagedPiece,
                                             VoRandomGenerator& random) const = 0;
};

class IKoDamagedBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual KoMoveResults* OnDamaged(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                     KoGemPiece& damagedPiece, VoRandomGenerator& random) const = 0;
};

class IKoChompedBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual KoMoveResults* OnChomped(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                     KoGemPiece& chompedPiece) const = 0;
};

class IKoFullyMatchedBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual KoMoveResults* OnFullyMatched(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                          KoGemPiece& fullyMatchedPiece, VoRandomGenerator& random) const = 0;
};

class IKoSpreadFromMatchBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual KoMoveResults* OnSpreadFromMatch(KoGemGroup& ownerGroup, KoGemPiece& spreadingPiece, KoBoard& board,
                                             VoPointInt3d position, const KoMatchArea& matchArea) const = 0;
};

class IKoRevealedBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual KoMoveResults* OnRevealed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                      KoGemPiece& revealedPiece, VoRandomGenerator& random) const = 0;
};

class IKoSpaceBelowBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual KoMoveResults* OnSpaceBelow(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece, KoBoard& targetBoard,
                                        KoGameLogic* logic, VoPointInt3d sourcePosition, VoPointInt3d targetPosition,
                                        KoSpeedGrid& initialSpeeds, float& finalSpeed) const = 0;
};

class IKoAtBottomBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual KoMoveResults* OnAtBottom(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                      KoGemPiece& bottomPiece, bool& keepChecking, VoRandomGenerator& random) const = 0;
};

class IKoMatchSizeBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual bool OnMatchSize(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece) const = 0;
};

class IKoMatchInSquareBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual KoMoveResults* OnMatchInSquare(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                           KoGemPiece& damagedPiece, KoGemPiece* triggeringPiece,
                                           VoRandomGenerator& random) const = 0;
};

class IKoCanCoverBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual bool OnCanCover(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece) const = 0;
};

class IKoCoveredBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual KoMoveResults* OnCovered(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece, KoGemGroup& coveringGroup,
                                     KoBoard& board, VoPointInt3d position) const = 0;
};

class IKoCanSpreadBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual bool OnCanSpread(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece,
                             KoGemPiece& spreadSourcePiece) const = 0;
};

class IKoCanHammerBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual bool OnCanHammer(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece) const = 0;
};

class IKoColoredBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual bool OnIsColoredGem(KoGemGroup& ownerGroup) const = 0;
};

class IKoCanSpinAwayBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual bool OnCanSpinAway(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece) const = 0;
};

class IKoCanShootBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual bool OnCanShoot(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece) const = 0;
};

class IKoFindOpenSquareBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual VoPointInt3d OnFindOpenSquare(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece, KoBoard& board,
                                          VoPointInt3d position) const = 0;
};

class IKoTurnElapsedBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual KoMoveResults* OnTurnElapsed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                         KoGemPiece& actingPiece, KoGameLogic* logic) const = 0;
};

class IKoLinkedGemDestroyedBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual KoMoveResults* OnLinkedGemDestroyed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                KoGemPiece& affectedPiece, KoGemPiece* triggeringPiece) const = 0;
};

class IKoLevelStartBehavior : public KoBehavior {
public:
    using KoBehavior::KoBehavior;
    virtual KoMoveResults* OnLevelStart(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                        KoGemPiece& affectedPiece, VoRandomGenerator& random) const = 0;
};
