#pragma once
// Bounded pools of short-lived objects. VoObjectPool<> is the common base
// (counters, statistics, the registry of every pool); VoObjectPool<T> pools
// plain objects of one type on a stack.
//
// Ownership: Get hands the caller a T* that the caller owns until it Puts it
// back; the pool deletes what it holds and what it refuses. Main thread only.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/base/VoAssert.h"

template <class T = void>
class VoObjectPool;

// The set of objects a pool holds, for types without the VoPoolable mark:
// open addressing with linear probing in one power-of-two table that only
// grows, so that in steady use neither a Put nor a Get allocates.
class VoPooledPointerSet {
public:
    VoPooledPointerSet() = default;
    VoPooledPointerSet(const VoPooledPointerSet&) = delete;
    VoPooledPointerSet& operator=(const VoPooledPointerSet&) = delete;

    bool Contains(const void* pointer) const noexcept {
        if (_count == 0) return false;
        for (size_t i = Home(pointer);; i = (i + 1) & _mask) {
            if (_slots[i] == pointer) return true;
            if (_slots[i] == nullptr) return false;
        }
    }

    // False when it was there already. May throw (growing); the set is unchanged then.
    bool Insert(const void* pointer) {
        if ((_count + 1) * 2 > _slots.size()) Grow();
        size_t i = Home(pointer);
        for (; _slots[i] != nullptr; i = (i + 1) & _mask) {
            if (_slots[i] == pointer) return false;
        }
        _slots[i] = pointer;
        ++_count;
        return true;
    }

    void Erase(const void* pointer) noexcept {
        if (_count == 0) return;
        size_t i = Home(pointer);
        for (; _slots[i] != pointer; i = (i + 1) & _mask) {
            if (_slots[i] == nullptr) return;
        }
        // Backward shift: later members of the run move up, so no tombstones.
        for (size_t next = (i + 1) & _mask; _slots[next] != nullptr; next = (next + 1) & _mask) {
            const size_t home = Home(_slots[next]);
            // Movable when its home is not in the cyclic range (i, next].
            if (((next - home) & _mask) >= ((next - i) & _mask)) {
                _slots[i] = _slots[next];
                i = next;
            }
        }
        _slots[i] = nullptr;
        --_count;
    }

    void Clear() noexcept {
        std::fill(_slots.begin(), _slots.end(), nullptr);
        _count = 0;
    }

    size_t Size() const noexcept { return _count; }

private:
    size_t Home(const void* pointer) const noexcept {
        // Fibonacci hashing; the low bits of a pointer are alignment.
        const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
        return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> _shift) & _mask;
    }

    void Grow() {
        const size_t capacity = _slots.empty() ? 16 : _slots.size() * 2;
        std::vector<const void*> old(capacity, nullptr);
        old.swap(_slots);
        _mask = capacity - 1;
        _shift = 64 - static_cast<unsigned>(std::countr_zero(capacity));
        for (const void* pointer : old) {
            if (pointer == nullptr) continue;
            size_t i = Home(pointer);
            while (_slots[i] != nullptr) i = (i + 1) & _mask;
            _slots[i] = pointer;
        }
    }

    std::vector<const void*> _slots;
    size_t _mask = 0;
    unsigned _shift = 63;
    size_t _count = 0;
};

// Base for pooled types: the pool marks the objects it holds, which makes the
// duplicate check of Put O(1) and refuses an object another pool holds. Types
// without it fall back to a hashed set per pool (VoPooledPointerSet).
class VoPoolable {
public:
    VoPoolable() = default;
    // A copy is a new object, in no pool.
    VoPoolable(const VoPoolable&) noexcept {}
    VoPoolable& operator=(const VoPoolable&) noexcept { return *this; }

    bool IsInPool() const noexcept { return _ownerPool != nullptr; }

protected:
    ~VoPoolable() = default;

private:
    template <class>
    friend class VoObjectPool;
    const void* _ownerPool = nullptr;
};

template <>
class VoObjectPool<void> {
public:
    virtual ~VoObjectPool();
    VoObjectPool(const VoObjectPool&) = delete;
    VoObjectPool& operator=(const VoObjectPool&) = delete;

    int MaxSize() const noexcept { return _maxSize; }
    void SetMaxSize(int maxSize) noexcept { _maxSize = maxSize; }

    int CreatedCount() const noexcept { return _createdCount; }
    void SetCreatedCount(int value) noexcept { _createdCount = value; }
    int SavedCount() const noexcept { return _savedCount; }
    void SetSavedCount(int value) noexcept { _savedCount = value; }
    int RepooledCount() const noexcept { return _repooledCount; }
    void SetRepooledCount(int value) noexcept { _repooledCount = value; }
    int Leaked() const noexcept { return _leaked; }
    void SetLeaked(int value) noexcept { _leaked = value; }
    int OverflowCount() const noexcept { return _overflowCount; }
    void SetOverflowCount(int value) noexcept { _overflowCount = value; }

    virtual int Count() const = 0;
    virtual const std::type_info& PooledType() const = 0;
    virtual void ClearObjects() = 0;
    virtual void DisposePool() = 0;
    // "<complete type name>:\nPooled   = N\nCreated  = N..." without a trailing line break.
    virtual std::string ToStatsString() const;

    // Zeroes the five counters; MaxSize stays.
    void ClearStats() noexcept;
    void TrackLeaked() noexcept { ++_leaked; }

    // Every pool constructed since the last ClearAll, in construction order.
    static std::vector<VoObjectPool*> AllPools();
    // Disposes every registered pool, then forgets them all. The pools stay usable.
    static void ClearAll();

protected:
    explicit VoObjectPool(int maxSize);

    void CountCreated() noexcept { ++_createdCount; }
    void CountSaved() noexcept { ++_savedCount; }
    void CountRepooled() noexcept { ++_repooledCount; }
    void CountOverflow() noexcept { ++_overflowCount; }

private:
    int _maxSize;
    int _createdCount = 0;
    int _savedCount = 0;
    int _repooledCount = 0;
    int _leaked = 0;
    int _overflowCount = 0;
};

using VoObjectPoolBase = VoObjectPool<void>;

template <class T>
class VoObjectPool : public VoObjectPool<void> {
public:
    using Creator = std::function<std::unique_ptr<T>()>;

    explicit VoObjectPool(int maxSize) : VoObjectPool<void>(maxSize) {}
    VoObjectPool(Creator creator, int maxSize) : VoObjectPool<void>(maxSize), _creator(std::move(creator)) {}
    ~VoObjectPool() override { ClearObjects(); }

    // An object from the pool, or a new one when it is empty. The caller owns it.
    T* Get() {
        if (!_stack.empty()) {
            CountSaved();
            T* object = _stack.back();
            _stack.pop_back();
            Unmark(object);
            return object;
        }
        CountCreated();
        if (_creator) return _creator().release();
        return new T();
    }

    // Takes the object back. A duplicate is ignored; an object the pool has no
    // room for is deleted.
    void Put(T* object) {
        if (object == nullptr) [[unlikely]] {
            RefuseNull();
            return;
        }
        if (Contains(object)) return;
        if constexpr (kMarked) {
            // Owned by another pool: taking it too would hand it out twice.
            if (static_cast<const VoPoolable*>(object)->IsInPool()) [[unlikely]] {
                RefuseForeign();
                return;
            }
        }
        // With room on the stack and under the cap, nothing below can throw
        // or delete: the rest is out of the way of every put.
        if (static_cast<int>(_stack.size()) >= MaxSize() || _stack.size() == _stack.capacity()) [[unlikely]] {
            PutGrowing(object);
            return;
        }
        if constexpr (!kMarked) _pooled.Insert(object);
        _stack.push_back(object);
        if constexpr (kMarked) static_cast<VoPoolable*>(object)->_ownerPool = this;
        CountRepooled();
    }

    bool Contains(const T* object) const {
        if (object == nullptr) return false;
        if constexpr (kMarked) {
            return static_cast<const VoPoolable*>(object)->_ownerPool == this;
        } else {
            return _pooled.Contains(object);
        }
    }

    int Count() const override { return static_cast<int>(_stack.size()); }
    const std::type_info& PooledType() const override { return typeid(T); }
    void ClearObjects() override {
        std::vector<T*> objects;
        objects.swap(_stack);
        if constexpr (!kMarked) _pooled.Clear();
        for (T* object : objects) {
            Unmark(object);
            delete object;
        }
    }
    void DisposePool() override {
        ClearObjects();
        ClearStats();
    }

private:
    static constexpr bool kMarked = std::is_base_of_v<VoPoolable, T>;

    // The refusals of Put, out of its way: it runs for every pooled object.
    [[gnu::noinline, gnu::cold]] static void RefuseNull() {
        VoAssert::IsNotNull(static_cast<const T*>(nullptr), "Cannot put a null object into the pool.");
    }
    [[gnu::noinline, gnu::cold]] static void RefuseForeign() {
        VoAssert::IsFalse(true, "Object is already held by another pool.");
    }

    // Put past its checks, where the stack is full or must grow.
    [[gnu::noinline]] void PutGrowing(T* object) {
        if (static_cast<int>(_stack.size()) >= MaxSize()) {
            CountOverflow();
            delete object;
            return;
        }
        // Store first: if that throws, the caller still owns the object.
        if constexpr (!kMarked) _pooled.Insert(object);
        try {
            _stack.push_back(object);
        } catch (...) {
            if constexpr (!kMarked) _pooled.Erase(object);
            throw;
        }
        if constexpr (kMarked) static_cast<VoPoolable*>(object)->_ownerPool = this;
        CountRepooled();
    }

    void Unmark(T* object) {
        if constexpr (kMarked) {
            static_cast<VoPoolable*>(object)->_ownerPool = nullptr;
        } else {
            _pooled.Erase(object);
        }
    }

    Creator _creator;
    std::vector<T*> _stack;
    // Only for types without the VoPoolable mark.
    VoPooledPointerSet _pooled;
};
