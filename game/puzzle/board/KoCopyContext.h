#pragma once
// The map of one lookahead copy: every object already copied to its copy,
// shared by all MakeCopyForAI calls of one game copy so that links between
// objects (a frog and its spawner, a board and its groups) land on the same
// copies. It also names the arena that owns the copied pieces and groups.
//
//   KoGemArena lookaheadArena;
//   KoCopyContext copies(lookaheadArena, &liveArena);
//   KoBoard* board = liveBoard.MakeCopyForAI(copies);
//
// Pieces and groups of the source arena keep their entry in themselves (a
// KoCopyMark, stamped with the context's serial), so the copy of a board
// finds them without a search; every other object goes through a table.
// The context and its copies live on the thread that runs the lookahead,
// which is the thread that plays the source game (the marks are written on
// the source's pieces).

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/puzzle/board/KoRecycledAllocator.h"

class KoGemArena;

// A piece's or group's entry in the context copying it: valid while Serial
// is the context's. Owner is the arena that made the object (null for one
// made elsewhere); a copy of the object never takes its source's mark.
class KoCopyMark {
public:
    KoCopyMark() = default;
    KoCopyMark(const KoCopyMark&) noexcept {}
    KoCopyMark& operator=(const KoCopyMark&) noexcept { return *this; }

private:
    friend class KoCopyContext;
    friend class KoGemArena;

    const KoGemArena* _owner = nullptr;
    mutable std::uint64_t _serial = 0;
    mutable void* _copy = nullptr;
};

class KoCopyContext {
public:
    // Marks are used for the objects of source, when given.
    explicit KoCopyContext(KoGemArena& arena, const KoGemArena* source = nullptr)
        : _arena(arena), _source(source), _serial(NextSerial()), _slots(kFirstSlots) {}
    KoCopyContext(const KoCopyContext&) = delete;
    KoCopyContext& operator=(const KoCopyContext&) = delete;

    KoGemArena& Arena() const noexcept { return _arena; }

    // The copy made of the original, or null.
    template <class T>
    T* Find(const T* original) const {
        if constexpr (Marked<T>) {
            if (const KoCopyMark* mark = MarkOf(original))
                return mark->_serial == _serial ? static_cast<T*>(mark->_copy) : nullptr;
        }
        const std::size_t index = SlotOf(original, &TypeTag<T>);
        // Copies look an object up, then add it: the add starts from here.
        _lastFound = {original, &TypeTag<T>, index, _grown};
        return static_cast<T*>(_slots[index].Copy);
    }

    template <class T>
    void Add(const T* original, T* copy) {
        if (original == nullptr) return;
        if constexpr (Marked<T>) {
            if (const KoCopyMark* mark = MarkOf(original)) {
                if (mark->_serial != _serial) ++_marked;
                mark->_serial = _serial;
                mark->_copy = copy;
                return;
            }
        }
        Slot& slot = _slots[LastFoundOr(original, &TypeTag<T>)];
        if (slot.Object == nullptr) {
            slot.Object = original;
            slot.Type = &TypeTag<T>;
            ++_count;
        }
        slot.Copy = copy;
        if (2 * _count > _slots.size()) Grow();
    }

    // The mark of an original of the source arena that has no copy in this
    // context yet, else null (it has one, or it is found through Find).
    // Enter(mark, copy) is then Add for it, without a second look.
    template <class T>
    const KoCopyMark* FreshMark(const T* original) const noexcept {
        const KoCopyMark* mark = MarkOf(original);
        return mark != nullptr && mark->_serial != _serial ? mark : nullptr;
    }
    void Enter(const KoCopyMark& fresh, void* copy) noexcept {
        fresh._serial = _serial;
        fresh._copy = copy;
        ++_marked;
    }

    int Count() const noexcept { return static_cast<int>(_count + _marked); }

private:
    // The objects that carry a mark (pieces and groups: Mark() gives it).
    template <class T>
    static constexpr bool Marked = requires(const T& object) {
        { object.Mark() } -> std::same_as<const KoCopyMark&>;
    };

    // The original's mark when this context may use it (the object is of
    // the source arena), else null.
    template <class T>
    const KoCopyMark* MarkOf(const T* original) const noexcept {
        if (_source == nullptr || original == nullptr) return nullptr;
        const KoCopyMark& mark = original->Mark();
        return mark._owner == _source ? &mark : nullptr;
    }

    // Unique in the process: a game may move between threads.
    static std::uint64_t NextSerial() noexcept {
        static std::atomic<std::uint64_t> next{0};
        return next.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    // Keyed by type as well: a base part can share its object's address.
    template <class T>
    static constexpr char TypeTag = 0;

    // An open-addressed table in one recycled block, which the next copy
    // reuses. Pieces and groups use their marks, so a game copy enters only
    // its boards and its level's mixes, events and conditions: a small
    // table, which is filled with empty slots at every copy.
    struct Slot {
        const void* Object = nullptr;
        const void* Type = nullptr;
        void* Copy = nullptr;
    };
    static constexpr std::size_t kFirstSlots = 64;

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
    const KoGemArena* _source;
    std::uint64_t _serial;
    // A power of two, at most half full.
    Table _slots;
    std::size_t _count = 0;
    std::size_t _marked = 0;
    std::size_t _grown = 0;
    struct LastFound {
        const void* Object = nullptr;
        const void* Type = nullptr;
        std::size_t Index = 0;
        std::size_t Grown = 0;
    };
    mutable LastFound _lastFound;
};
