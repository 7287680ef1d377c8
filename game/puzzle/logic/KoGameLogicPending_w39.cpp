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

bool Targetable(KoGemGroup* group) {
    if (group == nullptr) return false;
    bool target = false;
    for (const KoGemPiece* piece : group->Pieces()) {
        if ((piece->HasTag(Tag::Obstacle) && !piece->HasTag(Tag::Invincible)) || piece->HasTag(Tag::Container))
            target = true;
    }
    return target && group->OnCanHammer();
}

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
        for (KoGemPiece* piece : gem->Pieces()) piece->ClearTag(Tag::Damaged);
        if (KoMoveResults* reaction = gem->OnDamaged(position, *_board, _randomState))
            root->AddResultingAction(reaction);
    }
    // Projectiles are not followed here.
    (void)_board->GrabPendingBursts();
    return root;
}

void KoGameLogic::UpdateHintTarget() { UpdateHintTargetAfterPatterns(); }

int KoBoard::CountBurstViability(VoPointInt3d origin, KoDefinitionTableGems::Prototype burstType, KoGameLogic&) {
    int value = 0;
    auto count = [&](int x, int y) {
        if ((x != origin.X || y != origin.Y) && IsPointOnBoard(VoPointInt2d(x, y)) && Targetable(GetGemAt(x, y, 0)))
            ++value;
    };
    if (burstType == Prototype::HBurst) {
        for (int x = 0; x < _dimensions.X; ++x) count(x, origin.Y);
    } else if (burstType == Prototype::VBurst) {
        for (int y = 0; y < _dimensions.Y; ++y) count(origin.X, y);
    } else if (burstType == Prototype::ABurst) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) count(origin.X + dx, origin.Y + dy);
        }
    }
    return value;
}

void KoBoard::GenerateBurstPlacementOptions(const std::vector<KoDefinitionTableGems::Prototype>& burstTypes,
                                            std::vector<std::vector<VoPointInt3d>>& options, KoGameLogic&,
                                            bool) {
    options.clear();
    if (burstTypes.empty() || burstTypes.size() > 3) return;
    for (bool skipTreasures : {true, false}) {
        std::vector<VoPointInt3d> squares;
        for (int x = 0; x < _dimensions.X; ++x) {
            for (int y = 0; y < _dimensions.Y; ++y) {
                if (PlainBasicGem(GetGemAt(x, y, 0), skipTreasures)) squares.emplace_back(x, y, 0);
            }
        }
        std::vector<VoPointInt3d> tuple;
        DistinctTuples(squares, burstTypes.size(), tuple, options);
        if (!options.empty()) return;
    }
}

KoGemPiece* KoBoard::MakeSuperwildForMostPopularColor(KoGameLogic& logic, VoRandomGenerator& random) {
    struct Colour {
        Tag color;
        Tag superwild;
        Prototype prototype;
        int score = 0;
        int superwilds = 0;
    };
    // The order of preference on equal scores.
    std::array<Colour, 6> colours{{{Tag::Red, Tag::SuperwildRed, Prototype::RedSuperwild},
                                   {Tag::Blue, Tag::SuperwildBlue, Prototype::BlueSuperwild},
                                   {Tag::Purple, Tag::SuperwildPurple, Prototype::PurpleSuperwild},
                                   {Tag::Green, Tag::SuperwildGreen, Prototype::GreenSuperwild},
                                   {Tag::Orange, Tag::SuperwildOrange, Prototype::OrangeSuperwild},
                                   {Tag::Yellow, Tag::SuperwildYellow, Prototype::YellowSuperwild}}};
    bool positiveWithoutSuperwild = false;
    for (Colour& colour : colours) {
        const KoGemFilter colourFilter(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(colour.color));
        const KoGemFilter superwild(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(colour.superwild));
        colour.score = CountGemGroups(colourFilter, false) - 2 * logic.Reels().CountGemGroups(colourFilter, false);
        colour.superwilds = CountGemGroups(superwild, false);
        if (colour.score > 0 && colour.superwilds == 0) positiveWithoutSuperwild = true;
    }
    if (positiveWithoutSuperwild) {
        for (Colour& colour : colours) {
            if (colour.superwilds >= 1) colour.score = 0;
        }
    }
    const Colour* best = &colours[0];
    for (const Colour& colour : colours) {
        if (colour.score > best->score) best = &colour;
    }
    const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
    const bool adjacent = logic.GameSettings().SuperwildsAffectAdjacent;
    if (best->score != 0) return gems.MakeGem(best->prototype, Arena(), adjacent);
    const int draw = random.Range(0, 3);
    return gems.MakeGem(draw == 0 ? Prototype::ABurst : draw == 1 ? Prototype::HBurst : Prototype::VBurst, Arena(),
                        adjacent);
}
