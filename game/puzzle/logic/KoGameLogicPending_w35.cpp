// Stand-in until the piece drop lands: settles nothing.

#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

KoMoveResults* KoGameLogic::DropPieces() {
    KoMoveResults* root = KoMoveResultsStateEntry::GetFromPool(0.0f, KoMoveResultsStateEntry::Reason::PieceDrop);
    _levelDefinition->ProcessMoveResults(root, *this);
    return root;
}
