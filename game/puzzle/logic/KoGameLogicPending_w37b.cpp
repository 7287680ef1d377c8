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

bool KoGameLogic::HasSufficientMovePossibilities() {
    // A wild in a topmost square joins the largest same-colour area touching it.
    using Tag = KoGemPiece::Tag;
    const VoPointInt2d size = _board->Dimensions();
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            const VoPointInt3d start(x, y, 0);
            if (!_board->IsTopmostRow(start)) continue;
            for (Tag colour : {Tag::Blue, Tag::Green, Tag::Purple, Tag::Red, Tag::Yellow, Tag::Orange}) {
                std::vector<VoPointInt3d> area{start};
                for (std::size_t i = 0; i < area.size(); ++i) {
                    for (VoPointInt2d step : {VoPointInt2d::Left, VoPointInt2d::Right, VoPointInt2d::Up,
                                              VoPointInt2d::Down}) {
                        const VoPointInt3d next(area[i].X + step.X, area[i].Y + step.Y, 0);
                        const KoGemGroup* group = _board->GetGemAt(next);
                        if (group == nullptr || group->GetMatchTag() != colour) continue;
                        if (std::find(area.begin(), area.end(), next) == area.end()) area.push_back(next);
                    }
                }
                if (static_cast<int>(area.size()) >= MinMatchSize) return true;
            }
        }
    }
    return false;
}

void KoGameLogic::UpdateHintTarget() { UpdateHintTargetAfterPatterns(); }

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

std::vector<VoPointInt3d> KoBoard::GenerateRandomObstacleList(KoGameLogic&, KoGameEvent*, bool) {
    std::vector<VoPointInt3d> squares;
    for (int x = 0; x < _dimensions.X; ++x) {
        for (int y = 0; y < _dimensions.Y; ++y) {
            if (GetGemAt(x, y, 0) != nullptr) squares.emplace_back(x, y, 0);
        }
    }
    return squares;
}
