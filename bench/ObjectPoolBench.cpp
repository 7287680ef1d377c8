// Get/Put round trips on pools that already hold N objects, next to new+delete.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/pools/VoObjectPool.h"

namespace {

struct PooledItem : VoPoolable {
    int value = 0;
};

struct PlainItem {
    int value = 0;
};

template <class T>
void GetPut(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    VoObjectPool<T> pool(size);
    std::vector<T*> warm;
    for (int i = 0; i < size; ++i) warm.push_back(pool.Get());
    for (T* object : warm) pool.Put(object);
    for (auto _ : state) {
        T* object = pool.Get();
        benchmark::DoNotOptimize(object);
        pool.Put(object);
    }
    state.counters["pooled"] = pool.Count();
}

// The floor of GetPut: what a pool saves the caller.
template <class T>
void NewDelete(benchmark::State& state) {
    for (auto _ : state) {
        T* object = new T();
        benchmark::DoNotOptimize(object);
        delete object;
    }
}

// A duplicate Put must not search the pool.
template <class T>
void DuplicatePut(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    VoObjectPool<T> pool(size);
    std::vector<T*> warm;
    for (int i = 0; i < size; ++i) warm.push_back(pool.Get());
    for (T* object : warm) pool.Put(object);
    T* first = warm.front();
    for (auto _ : state) pool.Put(first);
}

BENCHMARK(GetPut<PooledItem>)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(GetPut<PlainItem>)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(NewDelete<PooledItem>);
BENCHMARK(NewDelete<PlainItem>);
BENCHMARK(DuplicatePut<PooledItem>)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(DuplicatePut<PlainItem>)->Arg(10)->Arg(1000)->Arg(100000);

}  // namespace
