#pragma once
// The squares that matches and projectiles hand between the board, the
// behaviour slots and the game logic (KoGameLogic::MatchPoint and
// KoGameLogic::BurstPoint name them there).

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/base/VoPointInt3d.h"

class KoGemGroup;
class KoMoveResults;

// One square of a match area. The group belongs to the attempt.
struct KoMatchPoint {
    KoGemGroup* GemGroup = nullptr;
    // Matched by colour (counts in the match size), not only touched.
    bool CoreMatch = false;
    VoPointInt2d Position;
};

// One square a projectile will hit, TimeOffset seconds after ParentResult
// starts (null: the firing's root). The result belongs to its tree.
struct KoBurstPoint {
    VoPointInt3d Position;
    float TimeOffset = 0.0f;
    KoMoveResults* ParentResult = nullptr;

    KoBurstPoint() = default;
    KoBurstPoint(VoPointInt3d position, float timeOffset, KoMoveResults* parentResult) noexcept
        : Position(position), TimeOffset(timeOffset), ParentResult(parentResult) {}
};
