#pragma once
// A small board of table-made pieces for the damage and burst-hit tests,
// with multi-square objects placed part by part, and a result tree that is
// disposed at the end of the test.

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "tests/game_puzzle/KoRulesTestSupport.h"

namespace hit_test {

using Tag = KoGemPiece::Tag;
using Prototype = KoDefinitionTableGems::Prototype;
using InternalPrototype = KoDefinitionTableGems::InternalPrototype;

using Tree = rules_test::ResultTree;

class Board : public ::testing::Test {
protected:
    KoGemArena arena;
    KoBoard& board = *arena.NewBoard(5, 5);
    VoRandomGenerator random{11};
    const KoDefinitionTableGems& table = KoDefinitionTableGems::Instance();
    const KoDefinitionTableGems::SharedBehaviors& b = table.Behaviors();

    KoGemPiece* Make(Prototype prototype, bool superwildsAffectAdjacent = false) {
        return table.MakeGem(prototype, arena, superwildsAffectAdjacent);
    }
    KoGemGroup* PlaceGroup(VoPointInt3d at, std::initializer_list<KoGemPiece*> pieces) {
        KoGemGroup* group = arena.NewGroup();
        for (KoGemPiece* piece : pieces) group->AddPieceAt(piece, group->GetPieceCount());
        board.InsertGemAt(group, at);
        return group;
    }
    // Pieces listed from the top.
    KoGemGroup* Place(VoPointInt3d at, std::initializer_list<Prototype> pieces, bool superwildsAffectAdjacent = false) {
        KoGemGroup* group = PlaceGroup(at, {});
        for (Prototype prototype : pieces)
            group->AddPieceAt(Make(prototype, superwildsAffectAdjacent), group->GetPieceCount());
        return group;
    }
    // A 2 x 2 debris or mine cart with its origin at the point; answers the
    // origin's piece.
    KoGemPiece* PlaceBigObject(VoPointInt3d origin, InternalPrototype topLeft, InternalPrototype remainder,
                               int extraHits) {
        KoGemPiece* master = nullptr;
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                KoGemPiece* piece = table.MakeGem(i == 0 && j == 0 ? topLeft : remainder, arena);
                piece->GroupSize = {2, 2};
                KoGemGroup* group = PlaceGroup({origin.X + i, origin.Y + j, 0}, {piece});
                group->GroupSize = {2, 2};
                group->PositionInGroup = {i, j};
                if (i == 0 && j == 0) {
                    master = piece;
                    piece->ExtraHits = extraHits;
                }
            }
        }
        return master;
    }
    KoGemPiece* Top(VoPointInt3d at) const {
        KoGemGroup* group = board.GetGemAt(at);
        return group != nullptr ? group->GetTopmostPiece() : nullptr;
    }
};

}  // namespace hit_test
