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
// slot by slot in the order they were made, and a lookahead copy's boards
// are made new in the boards of the last life (NewBoardForCopy), so a copy
// builds in the storage (still in the cache) that the last one used.
//
// One thread at a time, like the game that owns it.

#include <cstddef>
#include <deque>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoRecycledAllocator.h"

class KoGemArena {
public:
    KO_RECYCLED_NEW

    // Slots in chunks of the thread's recycled blocks, each holding many
    // objects side by side: a lookahead copy takes the chunks the last one
    // gave back, and objects made one after another lie one after another
    // (a copy reads its source, and writes itself, in order). Addresses stay
    // as it grows.
    template <class T>
    class Slots {
    public:
        // About 16 kB a chunk.
        static constexpr std::size_t kPerChunk = sizeof(T) >= 16384 ? 1 : 16384 / sizeof(T);

        class Iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = T;
            using difference_type = std::ptrdiff_t;
            using pointer = const T*;
            using reference = const T&;

            Iterator() = default;
            Iterator(const Slots* slots, std::size_t index) noexcept : _slots(slots), _index(index) {}
            const T& operator*() const noexcept { return *_slots->At(_index); }
            const T* operator->() const noexcept { return _slots->At(_index); }
            Iterator& operator++() noexcept {
                ++_index;
                return *this;
            }
            Iterator operator++(int) noexcept {
                Iterator before = *this;
                ++_index;
                return before;
            }
            friend bool operator==(const Iterator& a, const Iterator& b) noexcept { return a._index == b._index; }
            friend difference_type operator-(const Iterator& a, const Iterator& b) noexcept {
                return static_cast<difference_type>(a._index) - static_cast<difference_type>(b._index);
            }

        private:
            const Slots* _slots = nullptr;
            std::size_t _index = 0;
        };

        Slots() = default;
        Slots(const Slots&) = delete;
        Slots& operator=(const Slots&) = delete;
        ~Slots() {
            for (std::size_t i = 0; i < _size; ++i) std::destroy_at(At(i));
            for (void* chunk : _chunks) KoBlockRecycler::Give(chunk, kChunkBytes);
        }

        std::size_t size() const noexcept { return _size; }
        T& operator[](std::size_t index) noexcept { return *At(index); }
        Iterator begin() const noexcept { return {this, 0}; }
        Iterator Position(std::size_t index) const noexcept { return {this, index}; }

        template <class... Args>
        T& emplace_back(Args&&... args) {
            if (_size == _chunks.size() * kPerChunk) _chunks.push_back(KoBlockRecycler::Take(kChunkBytes));
            T* slot = At(_size);
            std::construct_at(slot, std::forward<Args>(args)...);
            ++_size;
            return *slot;
        }

    private:
        static_assert(alignof(T) <= alignof(std::max_align_t), "recycled blocks are ordinarily aligned");
        static constexpr std::size_t kChunkBytes = kPerChunk * sizeof(T);

        T* At(std::size_t index) const noexcept {
            return std::launder(static_cast<T*>(_chunks[index / kPerChunk]) + index % kPerChunk);
        }

        std::vector<void*, KoRecycledAllocator<void*>> _chunks;
        // Objects built, in the first chunks' slots.
        std::size_t _size = 0;
    };
    template <class T>
    using FreeSlots = std::vector<T*, KoRecycledAllocator<T*>>;
    // The slots made since the arena was new or taken again.
    template <class T>
    class SlotRange {
    public:
        using Iterator = typename Slots<T>::Iterator;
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

    // For an owner that keeps its arena into its next life (a lookahead copy
    // kept for the next copy): empty again, as GiveBack and Take leave it;
    // false, with nothing changed, for an arena GiveBack would not keep.
    bool RestartForReuse() noexcept {
        if (_pieces.size() > kKeptPieces || _groups.size() > kKeptGroups) return false;
        Restart();
        return true;
    }

    // A board whose generator group is made here too.
    KoBoard* NewBoard(int columns, int rows) {
        DropSpareBoards();
        ++_liveBoards;
        return &_boards.emplace_back(columns, rows, *this);
    }
    // The same for a lookahead copy: a board of the arena's last life is
    // made new in place (its filters and lists' storage kept), so that a
    // copy after another one builds no board.
    KoBoard* NewBoardForCopy(int columns, int rows) {
        if (_liveBoards == _boards.size()) return NewBoard(columns, rows);
        KoBoard& board = _boards[_liveBoards++];
        board.ReuseAsNew(columns, rows);
        return &board;
    }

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
        return {slots.begin(), slots.Position(made)};
    }

    // Empty again: the pieces, groups and boards are rebuilt as their slots
    // are reused. The boards of the last life name dead groups: only
    // NewBoardForCopy makes one of them new; NewBoard drops them first.
    void Restart() noexcept {
        _liveBoards = 0;
        _freePieces.clear();
        _freeGroups.clear();
        _madePieces = 0;
        _madeGroups = 0;
    }

    // A reclaimed slot, then a slot of an earlier life of the arena, is
    // rebuilt in place: its address stays. Each object is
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

    // The boards of the last life that no copy made new die.
    void DropSpareBoards() {
        while (_boards.size() > _liveBoards) _boards.pop_back();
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

    Slots<KoGemPiece> _pieces;
    Slots<KoGemGroup> _groups;
    // A deque keeps addresses stable as it grows.
    std::deque<KoBoard, KoRecycledAllocator<KoBoard>> _boards;
    // The first boards, made in this life; the rest are spares.
    std::size_t _liveBoards = 0;
    FreeSlots<KoGemPiece> _freePieces;
    FreeSlots<KoGemGroup> _freeGroups;
    std::size_t _madePieces = 0;
    std::size_t _madeGroups = 0;
};
