#pragma once
// The map of one lookahead copy: every object already copied to its copy,
// shared by all MakeCopyForAI calls of one game copy so that links between
// objects (a frog and its spawner, a board and its groups) land on the same
// copies. It also names the arena that owns the copied pieces and groups.
//
//   KoGemArena lookaheadArena;
//   KoCopyContext copies(lookaheadArena);
//   KoBoard* board = liveBoard.MakeCopyForAI(copies);
//
// The context and its copies live on the thread that runs the lookahead.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/puzzle/board/KoRecycledAllocator.h"

class KoGemArena;

class KoCopyContext {
public:
    explicit KoCopyContext(KoGemArena& arena) : _arena(arena), _slots(kFirstSlots) {}
    KoCopyContext(const KoCopyContext&) = delete;
    KoCopyContext& operator=(const KoCopyContext&) = delete;

    KoGemArena& Arena() const noexcept { return _arena; }

    // The copy made of the original, or null.
    template <class T>
    T* Find(const T* original) const {
        const std::size_t index = SlotOf(original, &TypeTag<T>);
        // Copies look an object up, then add it: the add starts from here.
        _lastFound = {original, &TypeTag<T>, index, _grown};
        return static_cast<T*>(_slots[index].Copy);
    }

    template <class T>
    void Add(const T* original, T* copy) {
        if (original == nullptr) return;
        Slot& slot = _slots[LastFoundOr(original, &TypeTag<T>)];
        if (slot.Object == nullptr) {
            slot.Object = original;
            slot.Type = &TypeTag<T>;
            ++_count;
        }
        slot.Copy = copy;
        if (2 * _count > _slots.size()) Grow();
    }

    int Count() const noexcept { return static_cast<int>(_count); }

private:
    // Keyed by type as well: a base part can share its object's address.
    template <class T>
    static constexpr char TypeTag = 0;

    // An open-addressed table in one recycled block: a copy of a board
    // enters a few hundred objects, and the next copy reuses the block.
    struct Slot {
        const void* Object = nullptr;
        const void* Type = nullptr;
        void* Copy = nullptr;
    };
    static constexpr std::size_t kFirstSlots = 1024;

    // The slot the last Find gave for the key while it still holds (the
    // table has not grown and the slot is the key's or still empty: keys
    // added since went elsewhere), else a fresh probe.
    std::size_t LastFoundOr(const void* object, const void* type) const noexcept {
        if (_lastFound.Object == object && _lastFound.Type == type && _lastFound.Grown == _grown) {
            const Slot& slot = _slots[_lastFound.Index];
            if (slot.Object == nullptr || (slot.Object == object && slot.Type == type)) return _lastFound.Index;
        }
        return SlotOf(object, type);
    }

    // The slot holding the key, or the empty slot where it would go.
    std::size_t SlotOf(const void* object, const void* type) const noexcept {
        const std::size_t mask = _slots.size() - 1;
        std::uint64_t hash = reinterpret_cast<std::uintptr_t>(object) ^ (reinterpret_cast<std::uintptr_t>(type) << 1);
        hash *= 0x9E3779B97F4A7C15ull;
        std::size_t index = static_cast<std::size_t>(hash >> 32) & mask;
        while (true) {
            const Slot& slot = _slots[index];
            if (slot.Object == nullptr || (slot.Object == object && slot.Type == type)) return index;
            index = (index + 1) & mask;
        }
    }

    void Grow() {
        ++_grown;
        Table old(_slots.size() * 2);
        old.swap(_slots);
        for (const Slot& slot : old) {
            if (slot.Object != nullptr) _slots[SlotOf(slot.Object, slot.Type)] = slot;
        }
    }

    using Table = std::vector<Slot, KoRecycledAllocator<Slot>>;

    KoGemArena& _arena;
    // A power of two, at most half full.
    Table _slots;
    std::size_t _count = 0;
    std::size_t _grown = 0;
    struct LastFound {
        const void* Object = nullptr;
        const void* Type = nullptr;
        std::size_t Index = 0;
        std::size_t Grown = 0;
    };
    mutable LastFound _lastFound;
};
