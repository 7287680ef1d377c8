#pragma once
// Owns every board, piece and group of one attempt (or of one lookahead copy).
//
// Pieces move between groups, groups leave the board, and the attempt's
// result trees still name them afterwards, so none of them dies before the
// attempt does: boards, groups, results and behaviours hold plain pointers,
// and the arena frees everything together.
//
//   KoGemArena arena;
//   KoGemGroup* group = arena.NewGroup();
//   group->AddPiece(arena.NewPiece());
//
// One thread at a time, like the game that owns it.

#include <deque>

#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"

class KoGemArena {
public:
    KoGemArena() = default;
    KoGemArena(const KoGemArena&) = delete;
    KoGemArena& operator=(const KoGemArena&) = delete;

    KoGemPiece* NewPiece() { return &_pieces.emplace_back(); }
    // A template copy of the piece (KoGemPiece's template constructor).
    KoGemPiece* NewPiece(const KoGemPiece& templateSource) { return &_pieces.emplace_back(templateSource); }

    KoGemGroup* NewGroup() { return &_groups.emplace_back(); }
    // A template copy of the group whose piece copies are made here too.
    KoGemGroup* NewGroup(const KoGemGroup& templateSource) { return &_groups.emplace_back(templateSource, *this); }

    // A board whose generator group is made here too.
    KoBoard* NewBoard(int columns, int rows) { return &_boards.emplace_back(columns, rows, *this); }

    int PieceCount() const noexcept { return static_cast<int>(_pieces.size()); }
    int GroupCount() const noexcept { return static_cast<int>(_groups.size()); }
    // For checks that boards and copies name only objects of their own arena.
    const std::deque<KoGemPiece>& Pieces() const noexcept { return _pieces; }
    const std::deque<KoGemGroup>& Groups() const noexcept { return _groups; }

private:
    // Deques keep addresses stable as they grow.
    std::deque<KoGemPiece> _pieces;
    std::deque<KoGemGroup> _groups;
    std::deque<KoBoard> _boards;
};
