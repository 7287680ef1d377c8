// Draw rate of the puzzle rules' random generator and the cost of the look-ahead copy.

#include <benchmark/benchmark.h>

#include "engine/core/base/VoRandomGenerator.h"

namespace {

// Times single operations of the generator: a raw draw, an int and a float range draw, a copy and
// a construction from a seed. Each benchmark owns its generator, and DoNotOptimize keeps the
// unused results alive.
void BM_Value(benchmark::State& state) {
    VoRandomGenerator generator(12345);
    for (auto _ : state) benchmark::DoNotOptimize(generator.value());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Value);

void BM_RangeInt(benchmark::State& state) {
    VoRandomGenerator generator(12345);
    for (auto _ : state) benchmark::DoNotOptimize(generator.Range(0, 6));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RangeInt);

void BM_RangeFloat(benchmark::State& state) {
    VoRandomGenerator generator(12345);
    for (auto _ : state) benchmark::DoNotOptimize(generator.Range(-1.0f, 1.0f));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RangeFloat);

// The source is never drawn from, so every copy starts from the same state.
void BM_Copy(benchmark::State& state) {
    VoRandomGenerator source(12345);
    for (auto _ : state) {
        VoRandomGenerator copy(source);
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Copy);

// A new seed on each pass, starting at 1, keeps the constructor's work from being computed once
// and reused.
void BM_Seed(benchmark::State& state) {
    int seed = 0;
    for (auto _ : state) {
        VoRandomGenerator generator(++seed);
        benchmark::DoNotOptimize(generator);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Seed);

}  // namespace
