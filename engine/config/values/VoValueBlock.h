#pragma once
// One allocation for a record and what it builds with it: the record, its
// declared values (nested records and theirs included) and their tables share
// a block, so building and freeing a record costs one heap call instead of
// one per value. Each object in a block keeps it alive: the block is freed
// with the last of them, whichever thread drops it.
//
// A block is filled only while the record that owns it is being built, on
// the building thread (VoValueBlockScope); what does not fit goes to the heap
// as before. Each record class learns from its earlier instances how much
// room to ask for.
//
// Blocks made while a file's content is decoded (VoDecodeSlabScope) are cut
// from a larger slab the thread keeps filling, one file after another,
// instead of one heap call each; a slab goes back to the heap once every
// block cut from it is freed and the thread has moved on to another. Such
// content lives as long as its file, so little room is held for nothing.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VO_VALUE_BLOCK_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define VO_VALUE_BLOCK_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define VO_VALUE_BLOCK_POISON(address, size) ((void)(address), (void)(size))
#define VO_VALUE_BLOCK_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

class VoValue;

class VoValueBlock {
public:
    // A block with room for capacity bytes, held once by the caller.
    static VoValueBlock* Create(std::size_t capacity);

    VoValueBlock(const VoValueBlock&) = delete;
    VoValueBlock& operator=(const VoValueBlock&) = delete;

    // Room for bytes, or null when the block is full. Counts what was asked
    // either way (Wanted), so that the next block can be big enough.
    void* Allocate(std::size_t bytes, std::size_t alignment) noexcept {
        const std::size_t start = (_used + alignment - 1) & ~(alignment - 1);
        // Where the object would have gone had the block been big enough.
        _wanted = static_cast<uint32_t>(((_wanted + alignment - 1) & ~(alignment - 1)) + bytes);
        if (start + bytes > Capacity()) return nullptr;
        _used = static_cast<uint32_t>(start + bytes);
        VO_VALUE_BLOCK_UNPOISON(Bytes() + start, bytes);
        return Bytes() + start;
    }
    // An object given back: its room is not reused, only fenced off for the
    // address checker, like freed heap memory.
    void Forget(void* pointer, std::size_t bytes) noexcept { VO_VALUE_BLOCK_POISON(pointer, bytes); }
    bool Holds(const void* pointer) const noexcept {
        const auto* byte = static_cast<const unsigned char*>(pointer);
        return byte >= Bytes() && byte < Bytes() + Capacity();
    }
    void Retain() noexcept { _holders.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept {
        if (_holders.fetch_sub(1, std::memory_order_acq_rel) == 1) Free();
    }
    // Ends the building: the builder's hold goes and the holders counted on
    // the building thread meanwhile (see VoValueBlockScope) come in.
    void Publish(uint32_t holders) noexcept {
        const uint32_t change = holders - kBuildingHold;
        if (_holders.fetch_add(change, std::memory_order_acq_rel) + change == 0) Free();
    }

    std::size_t Wanted() const noexcept { return _wanted; }

    // The largest capacity a block may have.
    static constexpr std::size_t kLargestCapacity = 0x7FFFFFFFu - 16u;

private:
    explicit VoValueBlock(uint32_t capacity) noexcept : _capacity(capacity) {}
    ~VoValueBlock() = default;

    // A block cut from a slab keeps its place in the slab beside its
    // capacity: kCut, the offset in 16-byte steps above bit 16, the capacity
    // (below 64 kB) in the low bits.
    static constexpr uint32_t kCut = 0x80000000u;
    std::size_t Capacity() const noexcept { return (_capacity & kCut) != 0 ? (_capacity & 0xFFFFu) : _capacity; }

    unsigned char* Bytes() noexcept { return reinterpret_cast<unsigned char*>(this + 1); }
    const unsigned char* Bytes() const noexcept { return reinterpret_cast<const unsigned char*>(this + 1); }
    void Free() noexcept;

    // What the builder holds until Publish: more than the objects a block
    // can take, so that releases while it builds never free the block.
    static constexpr uint32_t kBuildingHold = 1u << 30;

    std::atomic<uint32_t> _holders{kBuildingHold};
    uint32_t _used = 0;
    uint32_t _capacity;
    uint32_t _wanted = 0;
};
static_assert(sizeof(VoValueBlock) % alignof(std::max_align_t) == 0, "a block's bytes start aligned");

// Marks the decode of a file's content running on this thread: the blocks
// made meanwhile are cut from the thread's slab (see VoValueBlock).
class VoDecodeSlabScope {
public:
    VoDecodeSlabScope() noexcept { ++Depth(); }
    ~VoDecodeSlabScope() { --Depth(); }
    VoDecodeSlabScope(const VoDecodeSlabScope&) = delete;
    VoDecodeSlabScope& operator=(const VoDecodeSlabScope&) = delete;

    static bool Active() noexcept { return Depth() != 0; }

private:
    static uint32_t& Depth() noexcept {
        thread_local uint32_t depth = 0;
        return depth;
    }
};

// The block filled on this thread while a record is being built, and how
// many holders of it were made meanwhile: counted here, without an atomic
// operation each, and handed to the block at the end (Publish).
class VoValueBlockScope {
public:
    explicit VoValueBlockScope(VoValueBlock* block) noexcept : _previous(State()) { State() = {block, 0}; }
    ~VoValueBlockScope() { State() = _previous; }
    VoValueBlockScope(const VoValueBlockScope&) = delete;
    VoValueBlockScope& operator=(const VoValueBlockScope&) = delete;

    static VoValueBlock* Current() noexcept { return State().block; }
    // Another holder of the current block.
    static void NoteHolder() noexcept { ++State().holders; }
    uint32_t Holders() const noexcept { return State().holders; }

private:
    struct Building {
        VoValueBlock* block = nullptr;
        uint32_t holders = 0;
    };
    static Building& State() noexcept {
        thread_local Building building;
        return building;
    }

    Building _previous;
};

// Takes from a block while it has room, else from the heap; every object it
// hands out holds the block until it is given back.
template <class T>
class VoValueBlockAllocator {
public:
    using value_type = T;

    explicit VoValueBlockAllocator(VoValueBlock* block) noexcept : _block(block) {}
    template <class U>
    VoValueBlockAllocator(const VoValueBlockAllocator<U>& other) noexcept : _block(other.Block()) {}

    // Called only while the block is being built, on its thread.
    T* allocate(std::size_t count) {
        static_assert(alignof(T) <= alignof(std::max_align_t), "blocks hold ordinarily aligned objects");
        void* room = _block->Allocate(count * sizeof(T), alignof(T));
        T* made = room != nullptr ? static_cast<T*>(room) : std::allocator<T>().allocate(count);
        VoValueBlockScope::NoteHolder();
        return made;
    }
    void deallocate(T* pointer, std::size_t count) noexcept {
        VoValueBlock* block = _block;
        if (block->Holds(pointer)) {
            block->Forget(pointer, count * sizeof(T));
        } else {
            std::allocator<T>().deallocate(pointer, count);
        }
        block->Release();
    }

    VoValueBlock* Block() const noexcept { return _block; }
    template <class U>
    bool operator==(const VoValueBlockAllocator<U>& other) const noexcept {
        return _block == other.Block();
    }

private:
    VoValueBlock* _block;
};

// A shared object in the block being filled, or on the heap when none is.
template <class T, class... Args>
std::shared_ptr<T> VoMakeShared(Args&&... args) {
    if (VoValueBlock* block = VoValueBlockScope::Current()) {
        return std::allocate_shared<T>(VoValueBlockAllocator<T>(block), std::forward<Args>(args)...);
    }
    return std::make_shared<T>(std::forward<Args>(args)...);
}

// The room each class's instances asked for, learned from the earlier ones.
template <class T>
std::atomic<uint32_t>& VoValueBlockSizeOf() {
    static std::atomic<uint32_t> size{0};
    return size;
}

// A new T in a block of its own that also takes what T builds.
template <class T, class... Args>
std::shared_ptr<T> VoMakeSharedInBlock(Args&&... args) {
    std::atomic<uint32_t>& learned = VoValueBlockSizeOf<T>();
    // The first instance only measures: its own size plus a little, then
    // what it really asked for. Each instance's need replaces the last, so
    // that what the first one asked while its class was still unknown (its
    // tables grew step by step) is not kept.
    const uint32_t known = learned.load(std::memory_order_relaxed);
    constexpr std::size_t kFirstGuess = sizeof(T) + 512;
    VoValueBlock* block = VoValueBlock::Create(known != 0 ? known : kFirstGuess);
    std::shared_ptr<T> made;
    std::exception_ptr failure;
    uint32_t holders = 0;
    {
        VoValueBlockScope scope(block);
        try {
            made = std::allocate_shared<T>(VoValueBlockAllocator<T>(block), std::forward<Args>(args)...);
        } catch (...) {
            failure = std::current_exception();
        }
        holders = scope.Holders();
    }
    if (!failure) {
        const std::size_t wanted = block->Wanted();
        if (wanted != known && wanted <= UINT32_MAX) {
            learned.store(static_cast<uint32_t>(wanted), std::memory_order_relaxed);
        }
    }
    block->Publish(holders);
    if (failure) std::rethrow_exception(failure);
    return made;
}

// For the tables of containers built in a block: takes room from the block
// only while that block is being filled on this thread (a table reserved as
// its record is built), else from the heap. The allocator holds its block, so
// a table never outlives the block its room came from. A copied table starts
// on the heap.
template <class T>
class VoValueBlockTableAllocator {
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    // Takes from the block being filled here, if any.
    VoValueBlockTableAllocator() noexcept : _block(VoValueBlockScope::Current()) {
        if (_block != nullptr) VoValueBlockScope::NoteHolder();
    }
    explicit VoValueBlockTableAllocator(VoValueBlock* block) noexcept : _block(block) {
        if (_block != nullptr) _block->Retain();
    }
    VoValueBlockTableAllocator(const VoValueBlockTableAllocator& other) noexcept
        : VoValueBlockTableAllocator(other._block) {}
    template <class U>
    VoValueBlockTableAllocator(const VoValueBlockTableAllocator<U>& other) noexcept
        : VoValueBlockTableAllocator(other.Block()) {}
    VoValueBlockTableAllocator& operator=(const VoValueBlockTableAllocator& other) noexcept {
        if (other._block != nullptr) other._block->Retain();
        if (_block != nullptr) _block->Release();
        _block = other._block;
        return *this;
    }
    ~VoValueBlockTableAllocator() {
        if (_block != nullptr) _block->Release();
    }

    VoValueBlockTableAllocator select_on_container_copy_construction() const noexcept {
        return VoValueBlockTableAllocator(nullptr);
    }

    T* allocate(std::size_t count) {
        if (_block != nullptr && _block == VoValueBlockScope::Current()) {
            if (void* room = _block->Allocate(count * sizeof(T), alignof(T))) return static_cast<T*>(room);
        }
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* pointer, std::size_t count) noexcept {
        if (_block != nullptr && _block->Holds(pointer)) {
            _block->Forget(pointer, count * sizeof(T));
        } else {
            std::allocator<T>().deallocate(pointer, count);
        }
    }

    VoValueBlock* Block() const noexcept { return _block; }
    template <class U>
    bool operator==(const VoValueBlockTableAllocator<U>& other) const noexcept {
        return _block == other.Block();
    }

private:
    VoValueBlock* _block;
};

// The children of a container in order (a record's table, a list's items).
using VoChildren = std::vector<std::shared_ptr<VoValue>, VoValueBlockTableAllocator<std::shared_ptr<VoValue>>>;
