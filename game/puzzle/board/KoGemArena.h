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
// The one exception is a group that its maker can prove nothing names any
// more: a refill that was undone and whose results were disposed. Reclaim
// gives it and its pieces back, and the next New* builds in their place, so
// a spin or a drop that tries many refills does not grow the arena.
//
// One thread at a time, like the game that owns it.

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoRecycledAllocator.h"

class KoGemArena {
public:
    KO_RECYCLED_NEW

    // Slots come from the thread's recycled blocks: a lookahead copy takes
    // what the last one gave back.
    template <class T>
    using Slots = std::deque<T, KoRecycledAllocator<T>>;
    template <class T>
    using FreeSlots = std::vector<T*, KoRecycledAllocator<T*>>;

    KoGemArena() = default;
    KoGemArena(const KoGemArena&) = delete;
    KoGemArena& operator=(const KoGemArena&) = delete;

    KoGemPiece* NewPiece() { return Make(_pieces, _freePieces); }
    // A template copy of the piece (KoGemPiece's template constructor).
    KoGemPiece* NewPiece(const KoGemPiece& templateSource) { return Make(_pieces, _freePieces, templateSource); }

    KoGemGroup* NewGroup() { return Make(_groups, _freeGroups); }
    // A template copy of the group whose piece copies are made here too.
    KoGemGroup* NewGroup(const KoGemGroup& templateSource) { return Make(_groups, _freeGroups, templateSource, *this); }

    // Takes back a group of this arena that is off every board and named by
    // no live result, behaviour or list, with the pieces it holds; the
    // caller's pointers to them are dead afterwards.
    void Reclaim(KoGemGroup* group) {
        if (group == nullptr) return;
        for (KoGemPiece* piece : group->Pieces()) {
            if (piece != nullptr) _freePieces.push_back(piece);
        }
        _freeGroups.push_back(group);
    }

    // A board whose generator group is made here too.
    KoBoard* NewBoard(int columns, int rows) { return &_boards.emplace_back(columns, rows, *this); }

    // Slots made so far, reclaimed ones included.
    int PieceCount() const noexcept { return static_cast<int>(_pieces.size()); }
    int GroupCount() const noexcept { return static_cast<int>(_groups.size()); }
    // Slots in use.
    int LivePieceCount() const noexcept { return PieceCount() - static_cast<int>(_freePieces.size()); }
    int LiveGroupCount() const noexcept { return GroupCount() - static_cast<int>(_freeGroups.size()); }
    // For checks that boards and copies name only objects of their own arena.
    const Slots<KoGemPiece>& Pieces() const noexcept { return _pieces; }
    const Slots<KoGemGroup>& Groups() const noexcept { return _groups; }

private:
    // A reclaimed slot is rebuilt in place: its address stays in the deque.
    template <class T, class... Args>
    static T* Make(Slots<T>& slots, FreeSlots<T>& free, Args&&... args) {
        if (free.empty()) return &slots.emplace_back(std::forward<Args>(args)...);
        T* slot = free.back();
        free.pop_back();
        std::destroy_at(slot);
        return std::construct_at(slot, std::forward<Args>(args)...);
    }

    // Deques keep addresses stable as they grow.
    Slots<KoGemPiece> _pieces;
    Slots<KoGemGroup> _groups;
    Slots<KoBoard> _boards;
    FreeSlots<KoGemPiece> _freePieces;
    FreeSlots<KoGemGroup> _freeGroups;
};
