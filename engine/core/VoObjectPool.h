#pragma once
// Bounded pools of short-lived objects. VoObjectPool<> is the common base
// (counters, statistics, the registry of every pool); VoObjectPool<T> pools
// plain objects of one type on a stack.
//
// Ownership: Get hands the caller a T* that the caller owns until it Puts it
// back; the pool deletes what it holds and what it refuses. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "engine/core/VoAssert.h"

template <class T = void>
class VoObjectPool;

// Base for pooled types: the pool marks the objects it holds, which makes the
// duplicate check of Put O(1) and refuses an object another pool holds. Types
// without it fall back to a hashed set per pool.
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
        if (!VoAssert::IsNotNull(object, "Cannot put a null object into the pool.")) return;
        if (Contains(object)) return;
        if constexpr (kMarked) {
            // Owned by another pool: taking it too would hand it out twice.
            if (!VoAssert::IsFalse(static_cast<const VoPoolable*>(object)->IsInPool(),
                                   "Object is already held by another pool.")) {
                return;
            }
        }
        if (static_cast<int>(_stack.size()) >= MaxSize()) {
            CountOverflow();
            delete object;
            return;
        }
        // Store first: if that throws, the caller still owns the object.
        if constexpr (!kMarked) _pooled.insert(object);
        try {
            _stack.push_back(object);
        } catch (...) {
            if constexpr (!kMarked) _pooled.erase(object);
            throw;
        }
        if constexpr (kMarked) static_cast<VoPoolable*>(object)->_ownerPool = this;
        CountRepooled();
    }

    bool Contains(const T* object) const {
        if (object == nullptr) return false;
        if constexpr (kMarked) {
            return static_cast<const VoPoolable*>(object)->_ownerPool == this;
        } else {
            return _pooled.contains(object);
        }
    }

    int Count() const override { return static_cast<int>(_stack.size()); }
    const std::type_info& PooledType() const override { return typeid(T); }
    void ClearObjects() override {
        std::vector<T*> objects;
        objects.swap(_stack);
        if constexpr (!kMarked) _pooled.clear();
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

    void Unmark(T* object) {
        if constexpr (kMarked) {
            static_cast<VoPoolable*>(object)->_ownerPool = nullptr;
        } else {
            _pooled.erase(object);
        }
    }

    Creator _creator;
    std::vector<T*> _stack;
    // Only for types without the VoPoolable mark.
    std::unordered_set<const T*> _pooled;
};
