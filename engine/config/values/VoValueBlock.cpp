#include "engine/config/values/VoValueBlock.h"

#include <cstdlib>
#include <utility>

namespace {

// Slabs of this size take the blocks of up to kLargestCut bytes made while a
// decode runs; a larger block is a heap call of its own.
constexpr std::size_t kSlabBytes = 16384;
constexpr std::size_t kLargestCut = 2048;
constexpr std::size_t kStep = 16;

// What the thread holds of a slab while it cuts from it: more than the
// blocks a slab can take, so that blocks freed meanwhile (on any thread)
// never free the slab.
constexpr uint32_t kCuttingHold = 1u << 30;
static_assert(kSlabBytes / kStep < kCuttingHold);

// The head of a slab: one hold for each block cut from it that is not yet
// freed, and the thread's while it cuts from it. The thread counts the
// blocks it cuts on its own and hands them in when it leaves the slab.
struct alignas(kStep) Slab {
    std::atomic<uint32_t> holds{kCuttingHold};
};
static_assert(sizeof(Slab) == kStep);

void ReleaseSlab(Slab* slab, uint32_t holds = 1) noexcept {
    if (slab->holds.fetch_sub(holds, std::memory_order_acq_rel) != holds) return;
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
            Leave(kept);
            kept = {fresh, sizeof(Slab), 0};
            part = &kept;
        }
        slab = part->slab;
        ++part->cuts;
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
        // The blocks cut from the slab so far.
        uint32_t cuts = 0;
    };

    // The thread's hold goes; the blocks it cut hold the slab instead.
    static void Leave(const Part& part) noexcept {
        if (part.slab != nullptr) ReleaseSlab(part.slab, kCuttingHold - part.cuts);
    }

    ThreadSlab() noexcept = default;
    ~ThreadSlab() {
        Alive() = false;
        Leave(_filling);
        Leave(_spare);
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
