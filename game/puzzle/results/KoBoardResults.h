#pragma once
// The board operations whose answer is a result tree: the board and its
// groups only hold the pieces and hand events to the behaviour slots; what
// an operation did is told here, in the nodes the views and the level
// events read.
//
//   KoMoveResults* dropped = KoBoardResults::TriggerAtBottomBehaviors(board, random);
//   KoMoveResults* stamped = KoBoardResults::ApplyPattern(*pattern, board, {1, 0}, {0, 0}, 0.0f, false, false, random);
//
// Every tree returned is the caller's to dispose.

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/base/VoPointInt3d.h"

class KoBoard;
class KoGemGroup;
class KoGemPiece;
class KoMoveResults;
class KoMoveResultsApplyPattern;
class KoPattern;
class VoRandomGenerator;

namespace KoBoardResults {

// A KoMoveResultsRevealed for the group's new top piece with the first
// revealed slot's answer as its child; null for an empty group or when no
// piece has the slot.
KoMoveResults* OnRevealed(KoGemGroup& group, VoPointInt3d position, KoBoard& board, VoRandomGenerator& random);
// Removes the piece; the piece now exposed reacts (OnRevealed).
KoMoveResults* RemovePieceWithResults(KoGemGroup& group, const KoGemPiece* piece, VoPointInt3d position, KoBoard& board,
                                      VoRandomGenerator& random);

// The at-bottom slots of every column, bottom up while a behaviour asks to
// go on, under one state entry; null when none answered.
KoMoveResults* TriggerAtBottomBehaviors(KoBoard& board, VoRandomGenerator& random);
// The match-in-square slots of every group in the square; the answers go
// under the parent (and are disposed without one).
void TriggerMatchInSquareBehaviors(KoBoard& board, VoPointInt3d position, KoMoveResults* parentResult,
                                   KoGemPiece* triggeringPiece, VoRandomGenerator& random);

// Pattern square (0, 0) lands on target square offset. The slide distance,
// animation time and easing only ride along in the result for the views.
KoMoveResultsApplyPattern* ApplyPattern(const KoPattern& pattern, KoBoard& target, VoPointInt2d offset,
                                        VoPointInt2d boardSlideDistance, float animationTime, bool easeIn, bool easeOut,
                                        VoRandomGenerator& random);

}  // namespace KoBoardResults
