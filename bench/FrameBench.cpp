// Cost of one engine frame over 1,000 live components against the floor of a
// plain loop that makes the same callbacks, with the allocations of each
// counted: a steady frame must allocate nothing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace {

// Only ever grows: both allocation helpers raise it and Free leaves it alone. A reading therefore
// counts blocks handed out, not blocks alive, and the benchmarks work with the difference between
// two readings.
std::size_t g_allocations = 0;

void* Allocate(std::size_t size) {
    // malloc(0) may return null, which the next line would take for exhaustion, so an empty
    // request asks for one byte.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    ++g_allocations;
    return block;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    // posix_memalign rejects alignments below the size of a pointer, so a request for 4 becomes 8
    // where pointers have 8 bytes.
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    void* block = nullptr;
    if (posix_memalign(&block, align, size == 0 ? 1 : size) != 0) throw std::bad_alloc();
    ++g_allocations;
    return block;
}

// Serves blocks from both helpers, since memory from posix_memalign is also released with free.
void Free(void* block) noexcept { std::free(block); }

}  // namespace

#include "bench/ReplacedGlobalNew.h"

namespace {

constexpr int kObjects = 100;
constexpr int kComponentsPerObject = 10;
constexpr float kFrame = 1.0f / 60.0f;

// Work the optimiser cannot drop: every callback touches the component.
struct Counter : platform::Component {
    long long ticks = 0;
    // The overrides are protected, so these public forwarders let PlainFrame reach them. The calls
    // stay virtual, as Counter is not final.
    void CallFixedUpdate() { FixedUpdate(); }
    void CallUpdate() { Update(); }
    void CallLateUpdate() { LateUpdate(); }

protected:
    void FixedUpdate() override { ticks += 1; }
    void Update() override { ticks += 2; }
    void LateUpdate() override { ticks += 3; }
};

struct World1000 {
    std::shared_ptr<platform::Scene> scene;
    std::vector<std::shared_ptr<Counter>> counters;

    World1000() {
        platform::World::Reset();
        // The fixed step equals the frame length given to RunFrame, to match the single
        // FixedUpdate per component in PlainFrame.
        platform::Time::SetFixedDeltaTime(kFrame);
        scene = platform::World::CreateScene("Bench");
        for (int i = 0; i < kObjects; ++i) {
            auto object = platform::SceneObject::Create("Object", scene.get());
            for (int j = 0; j < kComponentsPerObject; ++j) counters.push_back(object->AddComponent<Counter>());
        }
        // Warm up: starts, the cached component list, the driver's buffers.
        for (int i = 0; i < 3; ++i) platform::FrameDriver::RunFrame(kFrame);
    }
    // Runs before the members are destroyed, so the world is reset while scene and counters still
    // hold their references.
    ~World1000() { platform::World::Reset(); }
    long long Ticks() const {
        long long sum = 0;
        for (const auto& counter : counters) sum += counter->ticks;
        return sum;
    }
};

// Makes three whole passes, so every FixedUpdate comes before the first Update, and every Update
// before the first LateUpdate. One call adds 1 + 2 + 3 = 6 ticks to a component that is active and
// started. Others are skipped, so the loop depends on the warm-up frames in World1000.
void PlainFrame(const std::vector<std::shared_ptr<Counter>>& counters) {
    for (const auto& c : counters)
        if (c->IsActiveAndEnabled() && c->HasStarted()) c->CallFixedUpdate();
    for (const auto& c : counters)
        if (c->IsActiveAndEnabled() && c->HasStarted()) c->CallUpdate();
    for (const auto& c : counters)
        if (c->IsActiveAndEnabled() && c->HasStarted()) c->CallLateUpdate();
}

void BM_EngineFrame(benchmark::State& state) {
    World1000 world;
    // Read after the world is built, which keeps the allocations of setup and warm-up out of the
    // count.
    const std::size_t before = g_allocations;
    for (auto _ : state) platform::FrameDriver::RunFrame(kFrame);
    benchmark::DoNotOptimize(world.Ticks());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations()));
    // An item is one component in one frame, 100 * 10 = 1000 a frame, although each gets three
    // callbacks.
    state.SetItemsProcessed(state.iterations() * kObjects * kComponentsPerObject);
}

void BM_PlainCallbackLoop(benchmark::State& state) {
    World1000 world;
    const std::size_t before = g_allocations;
    for (auto _ : state) PlainFrame(world.counters);
    benchmark::DoNotOptimize(world.Ticks());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kObjects * kComponentsPerObject);
}

// Both in one run, so the ratio compares like with like.
void BM_EngineFrameVersusPlainLoop(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    World1000 world;
    Clock::duration engine{}, plain{};
    std::size_t engineAllocations = 0, plainAllocations = 0;
    for (auto _ : state) {
        // The mark is taken before the clock starts and compared after it stops, so the
        // bookkeeping stays outside the timed span. Alternating the two halves within an iteration
        // exposes both to the same machine conditions.
        std::size_t mark = g_allocations;
        auto start = Clock::now();
        platform::FrameDriver::RunFrame(kFrame);
        engine += Clock::now() - start;
        engineAllocations += g_allocations - mark;
        mark = g_allocations;
        start = Clock::now();
        PlainFrame(world.counters);
        plain += Clock::now() - start;
        plainAllocations += g_allocations - mark;
    }
    benchmark::DoNotOptimize(world.Ticks());
    const double frames = static_cast<double>(state.iterations());
    const double engineNs = std::chrono::duration<double, std::nano>(engine).count() / frames;
    const double plainNs = std::chrono::duration<double, std::nano>(plain).count() / frames;
    state.counters["engine_ns/frame"] = engineNs;
    state.counters["plain_ns/frame"] = plainNs;
    // Above 1 the engine is slower: 6000 ns against 4000 ns gives 1.5.
    state.counters["ratio"] = plainNs > 0.0 ? engineNs / plainNs : 0.0;
    state.counters["engine_allocs/frame"] = static_cast<double>(engineAllocations) / frames;
    state.counters["plain_allocs/frame"] = static_cast<double>(plainAllocations) / frames;
}

BENCHMARK(BM_EngineFrame);
BENCHMARK(BM_PlainCallbackLoop);
BENCHMARK(BM_EngineFrameVersusPlainLoop);

}  // namespace
