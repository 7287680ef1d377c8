// The cost of passing assertions, which run on every hot path. The inputs
// pass through DoNotOptimize so the compiler cannot prove the condition and
// drop the check; BM_Floor is the same loop without it.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/base/VoAssert.h"
#include "platform/engine/SceneObject.h"

namespace {

void PassingIsTrue(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(i);
        bool ok = VoAssert::IsTrue(i >= 0, "Index {0} out of range", i);
        benchmark::DoNotOptimize(ok);
        ++i;
    }
}

void PassingIsNotNull(benchmark::State& state) {
    auto object = platform::SceneObject::Create("bench");
    std::string name = "bench";
    for (auto _ : state) {
        bool ok = VoAssert::IsNotNull(object, "Missing {0}", name);
        benchmark::DoNotOptimize(ok);
    }
}

void PassingAssertRange(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        int value = i & 63;
        benchmark::DoNotOptimize(value);
        bool ok = VoAssert::AssertRange(value, 0, 63);
        benchmark::DoNotOptimize(ok);
        ++i;
    }
}

// The loop, the laundering and the counter alone.
void Floor(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(i);
        bool ok = i >= 0;
        benchmark::DoNotOptimize(ok);
        ++i;
    }
}

BENCHMARK(Floor);
BENCHMARK(PassingIsTrue);
BENCHMARK(PassingIsNotNull);
BENCHMARK(PassingAssertRange);

}  // namespace
