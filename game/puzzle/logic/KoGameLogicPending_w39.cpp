// Minimal stand-ins for operations of the shooting, firing and board
// analysis that the tools and the victory sequence call; the real ones
// replace this file.

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "game/puzzle/behaviours/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoGemPiece.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Prototype = KoDefinitionTableGems::Prototype;
using Tag = KoGemPiece::Tag;

// Judges gem groups as hammer targets or plain basic gems, lists ordered picks of distinct
// squares, and fires a powerup at given squares. FirePowerup damages the layer-0 group on each
// square and gathers the reactions under one FiringBurst root, which it returns without passing it
// to ProcessMoveResults.
bool Targetable(KoGemGroup* group) {
    if (group == nullptr) return false;
    bool target = false;
    for (const KoGemPiece* piece : group->Pieces()) {
        // Invincible rules out an obstacle but not a container.
        if ((piece->HasTag(Tag::Obstacle) && !piece->HasTag(Tag::Invincible)) || piece->HasTag(Tag::Container))
            target = true;
    }
    // OnCanHammer has the last word, and is asked only once a suitable piece was found.
    return target && group->OnCanHammer();
}

// One container or obstacle piece disqualifies the whole group, even beside a basic gem.
bool PlainBasicGem(const KoGemGroup* group, bool skipTreasures) {
    if (group == nullptr) return false;
    bool basic = false;
    for (const KoGemPiece* piece : group->Pieces()) {
        if (piece->HasTag(Tag::Container) || piece->HasTag(Tag::Obstacle)) return false;
        if (skipTreasures && piece->HasTag(Tag::Treasure)) return false;
        if (piece->HasTag(Tag::BasicGem)) basic = true;
    }
    return basic;
}

// Backtracking: each square is added, explored and removed again, leaving the tuple as the caller
// passed it. Order counts, so squares A and B with count 2 give AB and BA. Count 0 gives a single
// empty tuple.
void DistinctTuples(const std::vector<VoPointInt3d>& squares, std::size_t count, std::vector<VoPointInt3d>& tuple,
                    std::vector<std::vector<VoPointInt3d>>& options) {
    if (tuple.size() == count) {
        options.push_back(tuple);
        return;
    }
    for (const VoPointInt3d& square : squares) {
        if (std::find(tuple.begin(), tuple.end(), square) != tuple.end()) continue;
        tuple.push_back(square);
        DistinctTuples(squares, count, tuple, options);
        tuple.pop_back();
    }
}

}  // namespace

KoMoveResults* KoGameLogic::FirePowerup(const std::vector<VoPointInt2d>& squares) {
    KoMoveResultsStateEntry* root = KoMoveResultsStateEntry::GetFromPool(0.0f, KoMoveResultsStateEntry::Reason::FiringBurst);
    for (const VoPointInt2d& square : squares) {
        const VoPointInt3d position(square.X, square.Y, 0);
        KoGemGroup* gem = _board->GetGemAt(position);
        if (gem == nullptr) continue;
        // Marks from an earlier hit are cleared so that OnDamaged starts from an unmarked group.
        for (KoGemPiece* piece : gem->Pieces()) piece->ClearTag(Tag::Damaged);
        if (KoMoveResults* reaction = gem->OnDamaged(position, *_board, _randomState))
            root->AddResultingAction(reaction);
    }
    // Projectiles are not followed here.
    (void)_board->GrabPendingBursts();
    return root;
}


