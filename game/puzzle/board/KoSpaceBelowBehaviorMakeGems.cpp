/*
 * Answers an open square by ordering a gem on the target board from the controlling piece's mixes,
 * rather than moving an existing group.
 */
#include "game/puzzle/board/KoSpaceBelowBehaviorMakeGems.h"

#include "game/puzzle/board/KoBoard.h"

const KoSpaceBelowBehaviorMakeGems& KoSpaceBelowBehaviorMakeGems::Shared() {
    static const KoSpaceBelowBehaviorMakeGems shared;
    return shared;
}

KoMoveResults* KoSpaceBelowBehaviorMakeGems::OnSpaceBelow(KoGemGroup&, KoGemPiece& controllingPiece,
                                                          KoBoard& targetBoard, KoGameLogic*,
                                                          VoPointInt3d sourcePosition, VoPointInt3d targetPosition,
                                                          KoSpeedGrid&, float& finalSpeed) const {
    // Nothing falls yet, so the caller gets a zero speed and, below, no move result.
    finalSpeed = 0.0f;
    targetBoard.OrderGem(targetPosition, sourcePosition, controllingPiece.GemMixNames);
    return nullptr;
}
