#pragma once
// The straight space-below slot of a board's off-board generator: an open
// square below the top row orders a gem from the generator's mixes, which
// the refill makes later. Stateless, so every board shares one.

#include "game/puzzle/board/IKoBehaviors.h"

class KoSpaceBelowBehaviorMakeGems : public IKoSpaceBelowBehavior {
public:
    KoSpaceBelowBehaviorMakeGems() noexcept : IKoSpaceBelowBehavior(KoBehaviorId::SpaceBelowBehaviorMakeGems) {}

    static const KoSpaceBelowBehaviorMakeGems& Shared();

    KoMoveResults* OnSpaceBelow(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece, KoBoard& targetBoard,
                                KoGameLogic* logic, VoPointInt3d sourcePosition, VoPointInt3d targetPosition,
                                KoSpeedGrid& initialSpeeds, float& finalSpeed) const override;
};
