// Cost of one loop step against the floor of calling the same bodies directly.
// 10,000 update loops return Continue; the plain loop calls those std::functions
// and releases what they return, which is what the runtime must do at least.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/loops/VoLoopController.h"
#include "engine/core/loops/VoYield.h"
#include "platform/engine/Time.h"

namespace {

constexpr int kLoops = 10000;

VoUpdateLoop ContinueBody() {
    return [] { return VoYield::Continue(); };
}

void NextFrame() {
    platform::Time::SetFrameCount(platform::Time::GetFrameCount() + 1);
    platform::Time::SetDeltaTime(1.0f / 60.0f);
}

void BM_LoopStep(benchmark::State& state) {
    platform::Time::Reset();
    VoLoopController controller("Bench", false);
    for (int i = 0; i < kLoops; ++i) controller.AddLoop(ContinueBody(), "Loop");
    NextFrame();
    controller.StepLoops();
    for (auto _ : state) {
        NextFrame();
        controller.StepLoops();
    }
    state.SetItemsProcessed(state.iterations() * kLoops);
}

void BM_PlainFunctionLoop(benchmark::State& state) {
    std::vector<VoUpdateLoop> bodies(kLoops, ContinueBody());
    for (auto _ : state) {
        for (const VoUpdateLoop& body : bodies) {
            VoYieldInstruction* instruction = body();
            instruction->Dispose();
        }
    }
    state.SetItemsProcessed(state.iterations() * kLoops);
}

// Both side by side in one run, so the ratio compares like with like.
void BM_LoopStepVersusFloor(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    platform::Time::Reset();
    VoLoopController controller("Bench", false);
    const int loops = static_cast<int>(state.range(0));
    std::vector<VoUpdateLoop> bodies(static_cast<size_t>(loops), ContinueBody());
    for (int i = 0; i < loops; ++i) controller.AddLoop(bodies[static_cast<size_t>(i)], "Loop");
    NextFrame();
    controller.StepLoops();
    Clock::duration loopTime{};
    Clock::duration floorTime{};
    for (auto _ : state) {
        NextFrame();
        auto start = Clock::now();
        controller.StepLoops();
        auto middle = Clock::now();
        for (const VoUpdateLoop& body : bodies) body()->Dispose();
        auto end = Clock::now();
        loopTime += middle - start;
        floorTime += end - middle;
    }
    const double steps = static_cast<double>(state.iterations()) * loops;
    const double loopNs = std::chrono::duration<double, std::nano>(loopTime).count() / steps;
    const double floorNs = std::chrono::duration<double, std::nano>(floorTime).count() / steps;
    state.counters["loop_ns_per_step"] = loopNs;
    state.counters["floor_ns_per_call"] = floorNs;
    state.counters["ratio"] = floorNs > 0.0 ? loopNs / floorNs : 0.0;
}

}  // namespace

BENCHMARK(BM_LoopStep);
BENCHMARK(BM_PlainFunctionLoop);
BENCHMARK(BM_LoopStepVersusFloor)->Arg(100)->Arg(1000)->Arg(3000)->Arg(kLoops);
