#pragma once
// What a group does when the square below it (or below and beside it, for a
// diagonal slide) is open: fall into it, stay, order a new gem for it from
// the level's mixes, or hand the request through a hole to the group above.
// Shared by every board of every thread: a maker's state lives on its piece.
//
//   float arrival = 0.0f;
//   KoMoveResults* moved = group.OnSpaceBelow(board, logic, from, to, speeds, arrival);
//
// A null answer means nothing moved now; an ordered gem is made later by the
// refill from the board's orders.

#include "game/puzzle/board/IKoBehaviors.h"

// Gems, powerups and the falling objects: the group moves into the square.
class KoSpaceBelowBehaviorDrop final : public IKoSpaceBelowBehavior {
public:
    // Squares per second squared.
    static constexpr float Gravity = 200.0f;

    KoSpaceBelowBehaviorDrop() noexcept : IKoSpaceBelowBehavior(KoBehaviorId::SpaceBelowBehaviorDrop) {}
    // An empty speed table, or one without the source's entry, moves nothing.
    KoMoveResults* OnSpaceBelow(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece, KoBoard& targetBoard,
                                KoGameLogic* logic, VoPointInt3d sourcePosition, VoPointInt3d targetPosition,
                                KoSpeedGrid& initialSpeeds, float& finalSpeed) const override;

    // The speed after falling `distance` squares from `initialSpeed`.
    static float ArrivalSpeed(float initialSpeed, float distance) noexcept;
};

// Fixed obstacles: the square below stays open for the drop to fill otherwise.
class KoSpaceBelowBehaviorFixed final : public IKoSpaceBelowBehavior {
public:
    KoSpaceBelowBehaviorFixed() noexcept : IKoSpaceBelowBehavior(KoBehaviorId::SpaceBelowBehaviorFixed) {}
    KoMoveResults* OnSpaceBelow(KoGemGroup&, KoGemPiece&, KoBoard&, KoGameLogic*, VoPointInt3d, VoPointInt3d,
                                KoSpeedGrid&, float& finalSpeed) const override {
        finalSpeed = 0.0f;
        return nullptr;
    }
};

// A gem maker fixed on the board orders a gem for the square below it, from
// all its mixes together or, with delays, from its current one.
class KoSpaceBelowBehaviorMaker final : public IKoSpaceBelowBehavior {
public:
    KoSpaceBelowBehaviorMaker() noexcept : IKoSpaceBelowBehavior(KoBehaviorId::SpaceBelowBehaviorMaker) {}
    // A name that names no mix of the level is logged and counts as an
    // inactive mix; a delay list shorter than the names gives 0 for the rest.
    KoMoveResults* OnSpaceBelow(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece, KoBoard& targetBoard,
                                KoGameLogic* logic, VoPointInt3d sourcePosition, VoPointInt3d targetPosition,
                                KoSpeedGrid& initialSpeeds, float& finalSpeed) const override;
};

// A hole in the board: the group above it (the generator for a hole in the
// top row) is asked to fill the open square below the hole.
class KoSpaceBelowBehaviorMissing final : public IKoSpaceBelowBehavior {
public:
    KoSpaceBelowBehaviorMissing() noexcept : IKoSpaceBelowBehavior(KoBehaviorId::SpaceBelowBehaviorMissing) {}
    KoMoveResults* OnSpaceBelow(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece, KoBoard& targetBoard,
                                KoGameLogic* logic, VoPointInt3d sourcePosition, VoPointInt3d targetPosition,
                                KoSpeedGrid& initialSpeeds, float& finalSpeed) const override;
};
