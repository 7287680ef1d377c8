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
#include <functional>
#include <unordered_map>

class KoGemArena;

class KoCopyContext {
public:
    explicit KoCopyContext(KoGemArena& arena) noexcept : _arena(arena) {}
    KoCopyContext(const KoCopyContext&) = delete;
    KoCopyContext& operator=(const KoCopyContext&) = delete;

    KoGemArena& Arena() const noexcept { return _arena; }

    // The copy made of the original, or null.
    template <class T>
    T* Find(const T* original) const {
        auto found = _copies.find(Key{original, &TypeTag<T>});
        return found == _copies.end() ? nullptr : static_cast<T*>(found->second);
    }

    template <class T>
    void Add(const T* original, T* copy) {
        _copies[Key{original, &TypeTag<T>}] = copy;
    }

    int Count() const noexcept { return static_cast<int>(_copies.size()); }

private:
    // Keyed by type as well: a base part can share its object's address.
    template <class T>
    static constexpr char TypeTag = 0;

    struct Key {
        const void* Object;
        const void* Type;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept {
            return std::hash<const void*>()(key.Object) ^ (std::hash<const void*>()(key.Type) << 1);
        }
    };

    KoGemArena& _arena;
    std::unordered_map<Key, void*, KeyHash> _copies;
};
