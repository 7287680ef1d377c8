#pragma once
// How a match moves over the board and what it does around it.
//
// The match-spread family judges one square of the match flood fill: does it
// join the area (core when it matches by colour, non-core when it is only
// touched and damaged), and which neighbours are looked at next. Neighbours
// go to the places to check, or, seen past an obstacle, to the places to
// check from an obstacle, which the fill visits only after the others run
// dry and where obstacles are no longer touched. A neighbour whose judging
// would do nothing (empty, or another colour's gem) is not queued.
//
// The match-in-square behaviours let grass and buried totems react to a
// piece destroyed in their square; the spread-from-match behaviour lays
// floor tiles over a match.
//
// Stateless, shared by every game on every thread.

#include <vector>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/board/IKoBehaviors.h"
#include "game/puzzle/board/KoGemFilter.h"

// A colour gem: joins by colour and passes the match on.
class KoMatchSpreadBehaviorColorful final : public IKoMatchSpreadBehavior {
public:
    KoMatchSpreadBehaviorColorful() noexcept : IKoMatchSpreadBehavior(KoBehaviorId::MatchSpreadBehaviorColorful) {}
    void OnMatchSpread(KoGemGroup& ownerGroup, KoGemPiece& targetPiece, VoPointInt2d matchLocation, bool fromObstacle,
                       KoBoard& matchBoard, KoGemPiece::Tag matchTag, KoMatchArea& matchSoFar,
                       std::vector<VoPointInt2d>& placesToCheck,
                       std::vector<VoPointInt2d>* placesToCheckForObstacles) const override;
};

// A vault: joins by colour but passes the match on only as from an obstacle.
class KoMatchSpreadBehaviorColorfulObstacle final : public IKoMatchSpreadBehavior {
public:
    KoMatchSpreadBehaviorColorfulObstacle() noexcept
        : IKoMatchSpreadBehavior(KoBehaviorId::MatchSpreadBehaviorColorfulObstacle) {}
    void OnMatchSpread(KoGemGroup& ownerGroup, KoGemPiece& targetPiece, VoPointInt2d matchLocation, bool fromObstacle,
                       KoBoard& matchBoard, KoGemPiece::Tag matchTag, KoMatchArea& matchSoFar,
                       std::vector<VoPointInt2d>& placesToCheck,
                       std::vector<VoPointInt2d>* placesToCheckForObstacles) const override;
};

// A breakable obstacle: damaged beside a colour square of the match, never
// passing it on.
class KoMatchSpreadBehaviorObstacle final : public IKoMatchSpreadBehavior {
public:
    KoMatchSpreadBehaviorObstacle() noexcept : IKoMatchSpreadBehavior(KoBehaviorId::MatchSpreadBehaviorObstacle) {}
    void OnMatchSpread(KoGemGroup& ownerGroup, KoGemPiece& targetPiece, VoPointInt2d matchLocation, bool fromObstacle,
                       KoBoard& matchBoard, KoGemPiece::Tag matchTag, KoMatchArea& matchSoFar,
                       std::vector<VoPointInt2d>& placesToCheck,
                       std::vector<VoPointInt2d>* placesToCheckForObstacles) const override;
};

// A layer the match looks through (a chain): the piece below decides, but
// what it passes on counts as seen past an obstacle.
class KoMatchSpreadBehaviorTransparentObstacle final : public IKoMatchSpreadBehavior {
public:
    KoMatchSpreadBehaviorTransparentObstacle() noexcept
        : IKoMatchSpreadBehavior(KoBehaviorId::MatchSpreadBehaviorTransparentObstacle) {}
    void OnMatchSpread(KoGemGroup& ownerGroup, KoGemPiece& targetPiece, VoPointInt2d matchLocation, bool fromObstacle,
                       KoBoard& matchBoard, KoGemPiece::Tag matchTag, KoMatchArea& matchSoFar,
                       std::vector<VoPointInt2d>& placesToCheck,
                       std::vector<VoPointInt2d>* placesToCheckForObstacles) const override;
};

// Ice: looked through like a chain, and damaged by an adjacent match even
// when what it covers does not match.
class KoMatchSpreadBehaviorTransparentFragileObstacle final : public IKoMatchSpreadBehavior {
public:
    KoMatchSpreadBehaviorTransparentFragileObstacle() noexcept
        : IKoMatchSpreadBehavior(KoBehaviorId::MatchSpreadBehaviorTransparentFragileObstacle) {}
    void OnMatchSpread(KoGemGroup& ownerGroup, KoGemPiece& targetPiece, VoPointInt2d matchLocation, bool fromObstacle,
                       KoBoard& matchBoard, KoGemPiece::Tag matchTag, KoMatchArea& matchSoFar,
                       std::vector<VoPointInt2d>& placesToCheck,
                       std::vector<VoPointInt2d>* placesToCheckForObstacles) const override;
};

// Stops the match and is not damaged by it.
class KoMatchSpreadBehaviorUnmatchable final : public IKoMatchSpreadBehavior {
public:
    KoMatchSpreadBehaviorUnmatchable() noexcept
        : IKoMatchSpreadBehavior(KoBehaviorId::MatchSpreadBehaviorUnmatchable) {}
    void OnMatchSpread(KoGemGroup& ownerGroup, KoGemPiece& targetPiece, VoPointInt2d matchLocation, bool fromObstacle,
                       KoBoard& matchBoard, KoGemPiece::Tag matchTag, KoMatchArea& matchSoFar,
                       std::vector<VoPointInt2d>& placesToCheck,
                       std::vector<VoPointInt2d>* placesToCheckForObstacles) const override;
};

// Grass takes a hit when a gem or powerup is matched out on it, or when a
// powerup hits its square (no triggering piece).
class KoMatchInSquareBehaviorDamageGrass final : public IKoMatchInSquareBehavior {
public:
    KoMatchInSquareBehaviorDamageGrass() noexcept
        : IKoMatchInSquareBehavior(KoBehaviorId::MatchInSquareBehaviorDamageGrass) {}
    KoMoveResults* OnMatchInSquare(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                   KoGemPiece& damagedPiece, KoGemPiece* triggeringPiece,
                                   VoRandomGenerator& random) const override;
};

// A buried totem is collected, every part at once, when the last immobile
// obstacle or container over its footprint goes.
class KoMatchInSquareBehaviorCheckForGrass final : public IKoMatchInSquareBehavior {
public:
    static constexpr float _collectDelay = 0.2f;

    KoMatchInSquareBehaviorCheckForGrass() noexcept
        : IKoMatchInSquareBehavior(KoBehaviorId::MatchInSquareBehaviorCheckForGrass) {}
    KoMoveResults* OnMatchInSquare(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                   KoGemPiece& damagedPiece, KoGemPiece* triggeringPiece,
                                   VoRandomGenerator& random) const override;
};

// Floor tiles spread over the core squares of a match, rippling outward
// from the tiles already there.
class KoSpreadFromMatchBehaviorTiles final : public IKoSpreadFromMatchBehavior {
public:
    static constexpr int TileLayer = -6;
    // Seconds per step of tile distance.
    static constexpr float _spreadDelay = 0.133f;

    KoSpreadFromMatchBehaviorTiles() noexcept
        : IKoSpreadFromMatchBehavior(KoBehaviorId::SpreadFromMatchBehaviorTiles) {}
    KoMoveResults* OnSpreadFromMatch(KoGemGroup& ownerGroup, KoGemPiece& spreadingPiece, KoBoard& board,
                                     VoPointInt3d position, const KoMatchArea& matchArea) const override;

    // Accepts a powerup (tagged Burst or Superwild): the one kind of piece a
    // new tile may be laid under. Built on first use, then only read.
    static const KoGemFilter& BurstFilter();
};
