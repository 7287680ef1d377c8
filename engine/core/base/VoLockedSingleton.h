#pragma once
// One instance of T for the process, created on first use under a lock.
//
// The instance is published to the creating thread before it is initialised,
// so an initialisation that asks for Instance() again gets the same object
// instead of deadlocking; other threads wait on the lock until the
// initialisation is done. T may have `void InitializeInstance()`, run right
// after construction. The instance lives until the process ends.

#include <atomic>
#include <mutex>
#include <thread>

template <class T>
class VoLockedSingleton {
public:
    static T& Instance() {
        if (T* ready = _ready.load(std::memory_order_acquire)) return *ready;
        // Re-entry from the initialisation on the creating thread.
        if (_creator.load(std::memory_order_acquire) == std::this_thread::get_id()) {
            return *_creating.load(std::memory_order_relaxed);
        }
        std::lock_guard<std::mutex> lock(SyncRoot());
        if (T* ready = _ready.load(std::memory_order_acquire)) return *ready;
        T* created = new T();
        _creating.store(created, std::memory_order_relaxed);
        _creator.store(std::this_thread::get_id(), std::memory_order_release);
        struct ClearCreator {
            ~ClearCreator() { _creator.store(std::thread::id(), std::memory_order_release); }
        } clearCreator;
        if constexpr (requires(T & t) { t.InitializeInstance(); }) created->InitializeInstance();
        _ready.store(created, std::memory_order_release);
        return *created;
    }

    // The instance when it has been fully created, else null. Any thread.
    static T* TryGetInstance() noexcept { return _ready.load(std::memory_order_acquire); }

    // The lock held while the instance is created.
    static std::mutex& SyncRoot() {
        static std::mutex syncRoot;
        return syncRoot;
    }

private:
    static inline std::atomic<T*> _ready{nullptr};
    static inline std::atomic<T*> _creating{nullptr};
    static inline std::atomic<std::thread::id> _creator{};
};
