// Minimal bodies for operations of neighbouring rule areas that the drop and
// the reels call, until those areas land.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGemPieceDestroyed.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

KoMoveResults* KoGameLogic::CheckPostMoveActions(bool& needsPieceDrop) {
    needsPieceDrop = false;
    return nullptr;
}
