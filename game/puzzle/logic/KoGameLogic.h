#pragma once
// One attempt at a level: the boards, the turn's operations and the state the
// presentation reads. So far the value types that boards, groups and
// behaviours exchange with it.

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/base/VoPointInt3d.h"
#include "engine/core/reflection/VoEnumDescription.h"

class KoGemGroup;
class KoMoveResults;

class KoGameLogic {
public:
    VO_NESTED_ENUM(UIElementState, "Quorvalen.Game.Puzzle", Enabled = 0, Programmatic = 1, Disabled = 2);

    // One square of a match area. The group belongs to the attempt.
    struct MatchPoint {
        KoGemGroup* GemGroup = nullptr;
        // Matched by colour (counts in the match size), not only touched.
        bool CoreMatch = false;
        VoPointInt2d Position;
    };

    // One square a projectile will hit, TimeOffset seconds after ParentResult
    // starts (null: the firing's root). The result belongs to its tree.
    struct BurstPoint {
        VoPointInt3d Position;
        float TimeOffset = 0.0f;
        KoMoveResults* ParentResult = nullptr;

        BurstPoint() = default;
        BurstPoint(VoPointInt3d position, float timeOffset, KoMoveResults* parentResult) noexcept
            : Position(position), TimeOffset(timeOffset), ParentResult(parentResult) {}
    };
};
