#pragma once
// GUID -> shared path, open-addressed: a slot holds the key's hash, its text
// (up to 36 bytes in place, the shipped GUIDs' 32 among them) and the path in
// one 64-byte line, so a lookup reads one line for a hit and for most misses.
// Longer keys are kept aside. Reads may run together; a write may not run
// with anything else.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/files/VoEngineFilePath.h"

class VoGuidPathTable {
public:
    using Path = std::shared_ptr<const VoEngineFilePath>;

    // Null when the key is not held.
    const Path* Find(std::string_view key) const noexcept {
        if (_count == 0) return nullptr;
        const std::size_t hash = Hash(key);
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = _slots[i];
            if (!slot.path) return nullptr;
            if (slot.hash == hash && KeyOf(slot) == key) return &slot.path;
        }
    }

    bool Contains(std::string_view key) const noexcept { return Find(key) != nullptr; }

    // Keeps the held path when the key is already there; returns the held one.
    const Path& Emplace(std::string_view key, Path path) {
        if (const Path* held = Find(key)) return *held;
        if ((_count + 1) * 4 > _slots.size() * 3) Grow(std::max<std::size_t>(16, _slots.size() * 2));
        const std::size_t hash = Hash(key);
        Slot& slot = FreeSlot(hash);
        slot.hash = hash;
        slot.size = static_cast<uint32_t>(key.size());
        if (key.size() <= kInline) {
            std::memcpy(slot.text.chars, key.data(), key.size());
        } else {
            slot.text.longIndex = static_cast<uint32_t>(_longKeys.size());
            _longKeys.emplace_back(key);
        }
        slot.path = std::move(path);
        ++_count;
        return slot.path;
    }

    // Room for this many keys without growing.
    void Reserve(std::size_t count) {
        const std::size_t wanted = std::bit_ceil((count * 4 + 2) / 3 + 1);
        if (wanted > _slots.size()) Grow(std::max<std::size_t>(16, wanted));
    }

    void Clear() noexcept {
        _slots.clear();
        _longKeys.clear();
        _count = 0;
    }

    std::size_t Size() const noexcept { return _count; }

private:
    static constexpr std::size_t kInline = 36;

    struct alignas(64) Slot {
        std::size_t hash = 0;
        Path path;  // null in a free slot (a held path is never null)
        uint32_t size = 0;
        union Text {
            char chars[kInline];
            uint32_t longIndex;
        } text{};
    };
    static_assert(sizeof(Slot) == 64);

    static std::size_t Hash(std::string_view key) noexcept { return std::hash<std::string_view>()(key); }

    std::string_view KeyOf(const Slot& slot) const noexcept {
        if (slot.size <= kInline) return {slot.text.chars, slot.size};
        return _longKeys[slot.text.longIndex];
    }

    Slot& FreeSlot(std::size_t hash) noexcept {
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            if (!_slots[i].path) return _slots[i];
        }
    }

    void Grow(std::size_t capacity) {
        std::vector<Slot> old(capacity);
        old.swap(_slots);
        for (Slot& slot : old) {
            if (slot.path) FreeSlot(slot.hash) = std::move(slot);
        }
    }

    std::vector<Slot> _slots;            // a power of two in size, at most three quarters used
    std::vector<std::string> _longKeys;  // the texts of keys over kInline bytes
    std::size_t _count = 0;
};
