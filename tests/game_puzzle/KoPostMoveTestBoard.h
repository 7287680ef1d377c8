#pragma once
// A game logic's own 7 x 8 play field with table-made pieces placed by hand,
// for the turn-end tests: the post-move pass, the stages and the spreading
// rules. Result trees are disposed at the end of the test.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "game/puzzle/behaviours/KoTurnElapsedBehaviors.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "tests/game_puzzle/KoLevelEventsTestSupport.h"

namespace post_move_test {

using Tag = KoGemPiece::Tag;
using Prototype = KoDefinitionTableGems::Prototype;
using Stage = KoGameLogic::PostMoveStage;
using Reason = KoMoveResultsStateEntry::Reason;

class PostMoveBoard : public ::testing::Test {
protected:
    KoGameLogic logic;
    KoBoard& board = logic.Board();
    const KoDefinitionTableGems& table = KoDefinitionTableGems::Instance();
    bool needsPieceDrop = false;

    PostMoveBoard() { logic.SetSeed(5); }
    ~PostMoveBoard() override {
        for (KoMoveResults* tree : _trees) tree->Dispose();
    }

    KoGemPiece* Make(Prototype prototype) { return table.MakeGem(prototype, logic.Arena(), false); }
    // Pieces listed from the top.
    KoGemGroup* Place(VoPointInt3d at, std::initializer_list<KoGemPiece*> pieces) {
        KoGemGroup* group = logic.Arena().NewGroup();
        for (KoGemPiece* piece : pieces) group->AddPieceAt(piece, group->GetPieceCount());
        board.InsertGemAt(group, at);
        return group;
    }
    KoGemPiece* Put(VoPointInt3d at, Prototype prototype) {
        KoGemPiece* piece = Make(prototype);
        Place(at, {piece});
        return piece;
    }
    // Blue gems on every gem-layer square.
    void FillWithGems() {
        for (int x = 0; x < board.Dimensions().X; ++x)
            for (int y = 0; y < board.Dimensions().Y; ++y) Put({x, y, 0}, Prototype::BlueNormal);
    }
    KoGemPiece* Top(VoPointInt3d at) const {
        const KoGemGroup* group = board.GetGemAt(at);
        return group != nullptr ? group->GetTopmostPiece() : nullptr;
    }

    // The first call of the pass after a move, then further calls.
    KoMoveResults* Move() {
        KoGameLogicTestAccess::BeginPostMovePass(logic);
        return Call();
    }
    KoMoveResults* Call() { return Keep(logic.CheckPostMoveActions(needsPieceDrop)); }
    KoMoveResults* Keep(KoMoveResults* tree) {
        if (tree != nullptr) _trees.push_back(tree);
        return tree;
    }

    template <class Data>
    static KoPostMoveRecords Records(KoBoard& on, std::initializer_list<std::pair<KoGemPiece*, VoPointInt3d>> entries) {
        KoPostMoveRecords records;
        for (const auto& [piece, at] : entries) records.push_back(std::make_shared<Data>(piece, &on, at));
        return records;
    }

    static std::vector<Reason> StageReasons(const KoMoveResults* root) {
        std::vector<Reason> reasons;
        for (int i = 0; root != nullptr && i < root->GetNumberOfResultingActions(); ++i) {
            const auto* entry = root->ResultingAction(i)->As<KoMoveResultsStateEntry>();
            reasons.push_back(entry != nullptr ? entry->Initiator : Reason::LevelStart);
        }
        return reasons;
    }
    // Every node of the kind below the root, in tree order.
    template <class T>
    static std::vector<T*> All(KoMoveResults* root) {
        std::vector<T*> found;
        Walk(root, [&](KoMoveResults* node) {
            if (T* typed = node->As<T>()) found.push_back(typed);
        });
        return found;
    }
    // Depth first, parents before children, children in list order.
    template <class Visit>
    static void Walk(KoMoveResults* node, Visit&& visit) {
        if (node == nullptr) return;
        visit(node);
        for (int i = 0; i < node->GetNumberOfResultingActions(); ++i) Walk(node->ResultingAction(i), visit);
    }

private:
    std::vector<KoMoveResults*> _trees;
};

}  // namespace post_move_test
