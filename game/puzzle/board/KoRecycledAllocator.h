#pragma once
// Per-thread free lists of memory blocks by size, for the storage that every
// lookahead copy builds and drops again (arena slots, copy maps, piece
// lists): a copy made after another one of about the same size takes the
// blocks the last one gave back instead of asking the heap.
//
//   std::vector<KoGemPiece*, KoRecycledAllocator<KoGemPiece*>> pieces;
//
// Blocks go back to the lists of the thread that frees them, so a game made
// on one thread and dropped on another is fine; nothing is shared between
// threads. Each size keeps a bounded number of blocks (the rest go back to
// the heap), so the lists hold about what one game and its copies use.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class KoBlockRecycler {
public:
    // A block of at least bytes; ordinarily aligned.
    static void* Take(std::size_t bytes) {
        const int size = SizeClass(bytes);
        if (size >= 0) {
            if (KoBlockRecycler* lists = ThisThread()) {
                if (FreeBlock* block = lists->_heads[size]) {
                    lists->_heads[size] = block->Next;
                    --lists->_counts[size];
                    return block;
                }
            }
            bytes = ClassBytes(size);
        }
        return ::operator new(bytes);
    }

    static void Give(void* pointer, std::size_t bytes) noexcept {
        if (pointer == nullptr) return;
        const int size = SizeClass(bytes);
        if (size >= 0) {
            KoBlockRecycler* lists = ThisThread();
            if (lists != nullptr && lists->_counts[size] < KeptBlocks(size)) {
                auto* block = static_cast<FreeBlock*>(pointer);
                block->Next = lists->_heads[size];
                lists->_heads[size] = block;
                ++lists->_counts[size];
                return;
            }
        }
        ::operator delete(pointer);
    }

    KoBlockRecycler(const KoBlockRecycler&) = delete;
    KoBlockRecycler& operator=(const KoBlockRecycler&) = delete;

private:
    struct FreeBlock {
        FreeBlock* Next;
    };

    // Sizes in steps of 16 bytes up to 4 KB, then powers of two up to 1 MB;
    // larger blocks are not kept.
    static constexpr std::size_t kStep = 16;
    static constexpr int kSmallClasses = 256;
    static constexpr int kLargeClasses = 8;
    static constexpr int kClasses = kSmallClasses + kLargeClasses;
    // Bytes each size may keep, and the fewest blocks it always may.
    static constexpr std::size_t kKeptBytes = std::size_t{1} << 20;
    static constexpr unsigned kKeptAtLeast = 8;

    static int SizeClass(std::size_t bytes) noexcept {
        if (bytes == 0) bytes = 1;
        if (bytes <= kStep * kSmallClasses) return static_cast<int>((bytes - 1) / kStep);
        std::size_t large = kStep * kSmallClasses * 2;
        for (int size = kSmallClasses; size < kClasses; ++size, large *= 2) {
            if (bytes <= large) return size;
        }
        return -1;
    }
    static std::size_t ClassBytes(int size) noexcept {
        if (size < kSmallClasses) return kStep * static_cast<std::size_t>(size + 1);
        return (kStep * kSmallClasses * 2) << (size - kSmallClasses);
    }
    static unsigned KeptBlocks(int size) noexcept {
        const std::size_t byBytes = kKeptBytes / ClassBytes(size);
        return byBytes > kKeptAtLeast ? static_cast<unsigned>(byBytes) : kKeptAtLeast;
    }

    KoBlockRecycler() noexcept = default;
    ~KoBlockRecycler() {
        Alive() = false;
        for (FreeBlock*& head : _heads) {
            while (head != nullptr) {
                FreeBlock* next = head->Next;
                ::operator delete(head);
                head = next;
            }
        }
    }

    // Null once the thread's lists are gone (objects freed later in the
    // thread's or the process's exit go straight to the heap).
    static KoBlockRecycler* ThisThread() noexcept {
        if (!Alive()) return nullptr;
        thread_local KoBlockRecycler lists;
        return Alive() ? &lists : nullptr;
    }
    static bool& Alive() noexcept {
        thread_local bool alive = true;
        return alive;
    }

    FreeBlock* _heads[kClasses] = {};
    unsigned _counts[kClasses] = {};
};

template <class T>
class KoRecycledAllocator {
public:
    using value_type = T;

    KoRecycledAllocator() noexcept = default;
    template <class U>
    KoRecycledAllocator(const KoRecycledAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        static_assert(alignof(T) <= alignof(std::max_align_t), "recycled blocks are ordinarily aligned");
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(KoBlockRecycler::Take(count * sizeof(T)));
    }
    void deallocate(T* pointer, std::size_t count) noexcept { KoBlockRecycler::Give(pointer, count * sizeof(T)); }

    template <class U>
    bool operator==(const KoRecycledAllocator<U>&) const noexcept {
        return true;
    }
};

// A shared object whose block (with its count) comes from the thread's
// recycled blocks: the objects every lookahead copy makes and drops again.
template <class T, class... Args>
std::shared_ptr<T> KoMakeRecycledShared(Args&&... args) {
    return std::allocate_shared<T>(KoRecycledAllocator<T>(), std::forward<Args>(args)...);
}

// Class-wide operator new and delete from the thread's recycled blocks, for
// a class that each lookahead copy makes once:
//   class KoThing { public: KO_RECYCLED_NEW ... };
#define KO_RECYCLED_NEW                                                                   \
    static void* operator new(std::size_t bytes) { return KoBlockRecycler::Take(bytes); } \
    static void operator delete(void* pointer, std::size_t bytes) noexcept { KoBlockRecycler::Give(pointer, bytes); }

// Per-thread spares of one kind of object kept for its capacity (a board's
// square lists): a dying owner gives its object, the next one takes it.
// At most Kept are held; the rest are simply destroyed.
template <class T, std::size_t Kept>
class KoThreadSpares {
public:
    // True when into was replaced by a spare.
    static bool Take(T& into) {
        std::vector<T>* spares = Spares();
        if (spares == nullptr || spares->empty()) return false;
        into = std::move(spares->back());
        spares->pop_back();
        return true;
    }
    static void Give(T&& spare) {
        std::vector<T>* spares = Spares();
        if (spares != nullptr && spares->size() < Kept) spares->push_back(std::move(spare));
    }

private:
    struct Holder {
        Holder() { List.reserve(Kept); }
        ~Holder() { Alive() = false; }
        std::vector<T> List;
    };
    static std::vector<T>* Spares() {
        if (!Alive()) return nullptr;
        thread_local Holder holder;
        return Alive() ? &holder.List : nullptr;
    }
    static bool& Alive() noexcept {
        thread_local bool alive = true;
        return alive;
    }
};
