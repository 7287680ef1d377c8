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

KoMoveResults* KoGameLogic::FirePowerup(const std::vector<VoPointInt2d>& squares) {
    using Destroyed = KoMoveResultsGemPieceDestroyed;
    KoMoveResultsStateEntry* root = KoMoveResultsStateEntry::GetFromPool(0.0f, KoMoveResultsStateEntry::Reason::FiringBurst);
    for (const VoPointInt2d square : squares) {
        const VoPointInt3d at(square.X, square.Y, 0);
        KoGemGroup* group = _board->GetGemAt(at);
        if (group == nullptr || group->GetTopmostPiece() == nullptr) continue;
        root->AddResultingAction(
            Destroyed::GetFromPool(0.0f, Destroyed::Reason::FullyMatched, at, group->GetTopmostPiece(), group, nullptr));
        _board->RemoveGemAt(at);
    }
    return root;
}

KoMoveResults* KoGameLogic::CheckPostMoveActions(bool& needsPieceDrop) {
    needsPieceDrop = false;
    return nullptr;
}
