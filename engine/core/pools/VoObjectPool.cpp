#include "engine/core/pools/VoObjectPool.h"

#include <algorithm>
#include <mutex>

#include "platform/engine/EngineObject.h"

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<VoObjectPool<>*> pools;
};

// Constructed by the first pool, so it outlives every process-wide pool.
Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

VoObjectPool<void>::VoObjectPool(int maxSize) : _maxSize(maxSize) {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    registry.pools.push_back(this);
}

VoObjectPool<void>::~VoObjectPool() {
    // A pool that dies before ClearAll must not stay registered.
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase(registry.pools, this);
}

std::string VoObjectPool<void>::ToStatsString() const {
    return platform::TypeNameOf(PooledType()) + ":\nPooled   = " + std::to_string(Count()) +
           "\nCreated  = " + std::to_string(_createdCount) + "\nSaved    = " + std::to_string(_savedCount) +
           "\nRepooled = " + std::to_string(_repooledCount) + "\nLeaked   = " + std::to_string(_leaked) +
           "\nOverflow = " + std::to_string(_overflowCount);
}

void VoObjectPool<void>::ClearStats() noexcept {
    _createdCount = 0;
    _savedCount = 0;
    _repooledCount = 0;
    _leaked = 0;
    _overflowCount = 0;
}

std::vector<VoObjectPool<>*> VoObjectPool<void>::AllPools() {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.pools;
}

void VoObjectPool<void>::ClearAll() {
    std::vector<VoObjectPool*> pools;
    {
        Registry& registry = GetRegistry();
        std::lock_guard lock(registry.mutex);
        pools.swap(registry.pools);
    }
    // Disposing runs outside the lock: destructors of pooled objects may touch pools.
    for (VoObjectPool* pool : pools) pool->DisposePool();
}
