#include "engine/config/values/VoValueBlock.h"

#include <cstdlib>
#include <utility>

namespace {

// Slabs of this size take the blocks of up to kLargestCut bytes made while a
// decode runs; a larger block is a heap call of its own.
constexpr std::size_t kSlabBytes = 16384;
constexpr std::size_t kLargestCut = 2048;
constexpr std::size_t kStep = 16;

// The head of a slab: one hold for each block cut from it that is not yet
// freed, and one for the thread while it cuts from it.
struct alignas(kStep) Slab {
    std::atomic<uint32_t> holds{1};
};
static_assert(sizeof(Slab) == kStep);

void ReleaseSlab(Slab* slab) noexcept {
    if (slab->holds.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    VO_VALUE_BLOCK_UNPOISON(slab + 1, kSlabBytes - sizeof(Slab));
    slab->~Slab();
    ::operator delete(static_cast<void*>(slab));
}

// The slabs this thread cuts from and how much of each is taken: the one it
// filled last, and the one before it while that still has room, so that
// the end of a slab a block did not fit in takes later, smaller blocks.
class ThreadSlab {
public:
    // Room for bytes (a multiple of kStep) in one of this thread's slabs,
    // with a new slab when neither has it; null once the thread is ending.
    static unsigned char* Cut(std::size_t bytes, Slab*& slab) {
        ThreadSlab* current = ThisThread();
        if (current == nullptr) return nullptr;
        // The older slab first: the fuller one, as a rule.
        Part* part = &current->_spare;
        if (part->used + bytes > kSlabBytes) part = &current->_filling;
        if (part->used + bytes > kSlabBytes) {
            auto* fresh = new (::operator new(kSlabBytes)) Slab();
            VO_VALUE_BLOCK_POISON(fresh + 1, kSlabBytes - sizeof(Slab));
            // The one with more room left stays beside the new one.
            Part& kept = current->_filling;
            if (kept.used < current->_spare.used) std::swap(kept, current->_spare);
            if (kept.slab != nullptr) ReleaseSlab(kept.slab);
            kept = {fresh, sizeof(Slab)};
            part = &kept;
        }
        slab = part->slab;
        slab->holds.fetch_add(1, std::memory_order_relaxed);
        unsigned char* room = reinterpret_cast<unsigned char*>(slab) + part->used;
        part->used += bytes;
        return room;
    }

    ThreadSlab(const ThreadSlab&) = delete;
    ThreadSlab& operator=(const ThreadSlab&) = delete;

private:
    // Without a slab, a part has no room.
    struct Part {
        Slab* slab = nullptr;
        std::size_t used = kSlabBytes;
    };

    ThreadSlab() noexcept = default;
    ~ThreadSlab() {
        Alive() = false;
        if (_filling.slab != nullptr) ReleaseSlab(_filling.slab);
        if (_spare.slab != nullptr) ReleaseSlab(_spare.slab);
    }

    static ThreadSlab* ThisThread() noexcept {
        if (!Alive()) return nullptr;
        thread_local ThreadSlab slab;
        return Alive() ? &slab : nullptr;
    }
    static bool& Alive() noexcept {
        thread_local bool alive = true;
        return alive;
    }

    Part _filling;
    Part _spare;
};

}  // namespace

VoValueBlock* VoValueBlock::Create(std::size_t capacity) {
    if (capacity <= kLargestCut && VoDecodeSlabScope::Active()) {
        const std::size_t bytes = (sizeof(VoValueBlock) + capacity + kStep - 1) & ~(kStep - 1);
        Slab* slab = nullptr;
        if (unsigned char* room = ThreadSlab::Cut(bytes, slab)) {
            VO_VALUE_BLOCK_UNPOISON(room, sizeof(VoValueBlock));
            const auto steps = static_cast<uint32_t>((room - reinterpret_cast<unsigned char*>(slab)) / kStep);
            auto* block = new (room) VoValueBlock(kCut | (steps << 16) | static_cast<uint32_t>(capacity));
            VO_VALUE_BLOCK_POISON(block->Bytes(), bytes - sizeof(VoValueBlock));
            return block;
        }
    }
    if (capacity > kLargestCapacity) capacity = kLargestCapacity;
    void* memory = ::operator new(sizeof(VoValueBlock) + capacity);
    auto* block = new (memory) VoValueBlock(static_cast<uint32_t>(capacity));
    VO_VALUE_BLOCK_POISON(block->Bytes(), capacity);
    return block;
}

void VoValueBlock::Free() noexcept {
    if ((_capacity & kCut) != 0) {
        const std::size_t bytes = (sizeof(VoValueBlock) + Capacity() + kStep - 1) & ~(kStep - 1);
        auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<unsigned char*>(this) -
                                             static_cast<std::size_t>((_capacity & ~kCut) >> 16) * kStep);
        this->~VoValueBlock();
        // Fenced off like freed heap memory until the whole slab goes.
        VO_VALUE_BLOCK_POISON(this, bytes);
        ReleaseSlab(slab);
        return;
    }
    // The heap's own checks take over the whole block again.
    VO_VALUE_BLOCK_UNPOISON(Bytes(), _capacity);
    this->~VoValueBlock();
    ::operator delete(static_cast<void*>(this));
}
