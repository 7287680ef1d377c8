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
// A game gives its arena back when it dies (GiveBack) and the next game made
// on the thread takes it (Take): its pieces and groups are rebuilt in place,
// slot by slot in the order they were made, so a lookahead copy builds in
// the storage (still in the cache) that the last one used.
//
// One thread at a time, like the game that owns it.

#include <cstddef>
#include <deque>
#include <iterator>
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
    // The slots made since the arena was new or taken again.
    template <class T>
    class SlotRange {
    public:
        using Iterator = typename Slots<T>::const_iterator;
        SlotRange(Iterator first, Iterator last) noexcept : _first(first), _last(last) {}
        Iterator begin() const noexcept { return _first; }
        Iterator end() const noexcept { return _last; }
        std::size_t size() const noexcept { return static_cast<std::size_t>(_last - _first); }
        bool empty() const noexcept { return _first == _last; }

    private:
        Iterator _first;
        Iterator _last;
    };

    KoGemArena() = default;
    KoGemArena(const KoGemArena&) = delete;
    KoGemArena& operator=(const KoGemArena&) = delete;

    // An empty arena: one a dead game of this thread gave back, else a new one.
    static std::unique_ptr<KoGemArena> Take() {
        std::unique_ptr<KoGemArena> arena;
        if (!Spares::Take(arena) || arena == nullptr) return std::make_unique<KoGemArena>();
        arena->Restart();
        return arena;
    }
    // Keeps the arena of a dead game for the next Take on this thread (a
    // small one; a large one is freed). Nothing may name its objects any
    // more; they die at the next Take or with the thread.
    static void GiveBack(std::unique_ptr<KoGemArena> arena) {
        if (arena == nullptr || arena->_pieces.size() > kKeptPieces || arena->_groups.size() > kKeptGroups) return;
        Spares::Give(std::move(arena));
    }

    KoGemPiece* NewPiece() { return Make(_pieces, _freePieces, _madePieces); }
    // A template copy of the piece (KoGemPiece's template constructor).
    KoGemPiece* NewPiece(const KoGemPiece& templateSource) {
        return Make(_pieces, _freePieces, _madePieces, templateSource);
    }

    KoGemGroup* NewGroup() { return Make(_groups, _freeGroups, _madeGroups); }
    // A template copy of the group whose piece copies are made here too.
    KoGemGroup* NewGroup(const KoGemGroup& templateSource) {
        return Make(_groups, _freeGroups, _madeGroups, templateSource, *this);
    }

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
    int PieceCount() const noexcept { return static_cast<int>(_madePieces); }
    int GroupCount() const noexcept { return static_cast<int>(_madeGroups); }
    // Slots in use.
    int LivePieceCount() const noexcept { return PieceCount() - static_cast<int>(_freePieces.size()); }
    int LiveGroupCount() const noexcept { return GroupCount() - static_cast<int>(_freeGroups.size()); }
    // For checks that boards and copies name only objects of their own arena.
    SlotRange<KoGemPiece> Pieces() const noexcept { return Made(_pieces, _madePieces); }
    SlotRange<KoGemGroup> Groups() const noexcept { return Made(_groups, _madeGroups); }

private:
    using Spares = KoThreadSpares<std::unique_ptr<KoGemArena>, 4>;
    // About what a lookahead copy of a board holds, with room.
    static constexpr std::size_t kKeptPieces = 1024;
    static constexpr std::size_t kKeptGroups = 1024;

    template <class T>
    static SlotRange<T> Made(const Slots<T>& slots, std::size_t made) noexcept {
        return {slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(made)};
    }

    // Empty again: the boards die now, the pieces and groups are rebuilt as
    // their slots are reused.
    void Restart() {
        _boards.clear();
        _freePieces.clear();
        _freeGroups.clear();
        _madePieces = 0;
        _madeGroups = 0;
    }

    // A reclaimed slot, then a slot of an earlier life of the arena, is
    // rebuilt in place: its address stays in the deque. Each object is
    // marked as this arena's, for the copy contexts.
    template <class T, class... Args>
    T* Make(Slots<T>& slots, FreeSlots<T>& free, std::size_t& made, Args&&... args) {
        T* slot;
        if (!free.empty()) {
            slot = free.back();
            free.pop_back();
            Rebuild(slot, std::forward<Args>(args)...);
        } else if (made < slots.size()) {
            slot = &slots[made++];
            Rebuild(slot, std::forward<Args>(args)...);
        } else {
            slot = &slots.emplace_back(std::forward<Args>(args)...);
            ++made;
        }
        slot->Mark()._owner = this;
        return slot;
    }

    // A piece's template copy is assigned field by field (its storage and
    // counted lists stay); a group keeps its piece list's storage.
    static void Rebuild(KoGemPiece* slot, const KoGemPiece& templateSource) { slot->ReuseAsCopyOf(templateSource); }
    template <class... Args>
    static void Rebuild(KoGemPiece* slot, Args&&... args) {
        std::destroy_at(slot);
        std::construct_at(slot, std::forward<Args>(args)...);
    }
    template <class... Args>
    static void Rebuild(KoGemGroup* slot, Args&&... args) {
        KoGemGroup::PieceList storage = std::move(slot->_pieces);
        storage.clear();
        std::destroy_at(slot);
        std::construct_at(slot, std::forward<Args>(args)...);
        if (slot->_pieces.empty()) slot->_pieces.swap(storage);
    }

    // Deques keep addresses stable as they grow.
    Slots<KoGemPiece> _pieces;
    Slots<KoGemGroup> _groups;
    Slots<KoBoard> _boards;
    FreeSlots<KoGemPiece> _freePieces;
    FreeSlots<KoGemGroup> _freeGroups;
    std::size_t _madePieces = 0;
    std::size_t _madeGroups = 0;
};
