// The match flood fill over a full 9x9 board through the pieces' match-spread
// behaviours, against the same breadth-first fill over a plain colour grid
// (same queues, neighbour order and skip rules, no pieces or dispatch). The
// last benchmark runs both in one loop and reports their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "game/puzzle/behaviours/KoMatchSpreadBehaviors.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"

namespace {

using Tag = KoGemPiece::Tag;
using Prototype = KoDefinitionTableGems::Prototype;
using Places = std::vector<VoPointInt2d>;

// Times one fill from the centre square in two forms. Fixture builds a board of gem groups in an
// arena together with a flat colour grid of the same layout, and holds the vectors the gem fill
// works in. Fill drives the groups' spread calls through two queues, while PlainFill walks the
// colour grid with one queue. The benchmarks take the layout from their argument and reuse one
// fixture for a whole run, so every pass must find the board as the first one did.
constexpr int kSize = 9;

// Argument 0: every square red, so the match covers the board. Argument 1:
// a played board, red with every third square chained, iced or a crate.
struct Fixture {
    // Has to stay the first member: board is initialised from it, and members are built in
    // declaration order.
    KoGemArena arena;
    KoBoard& board = *arena.NewBoard(kSize, kSize);
    // The baseline's grid: 'r' joins and passes on, anything else stops it.
    std::vector<char> colours = std::vector<char>(kSize * kSize, 'r');
    KoMatchArea area;
    Places places;
    Places pastObstacles;

    explicit Fixture(bool mixed) {
        const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
        for (int x = 0; x < kSize; ++x) {
            for (int y = 0; y < kSize; ++y) {
                KoGemGroup* group = arena.NewGroup();
                // While kSize is 9, x * kSize drops out of the remainder and kind equals y: x = 2,
                // y = 3 gives 21 % 9 = 3. Crates therefore fill the line y = 3, chains y = 6 and
                // ice y = 8.
                const int kind = mixed ? (x * kSize + y) % 9 : 0;
                if (kind == 3) group->AddPiece(gems.MakeGem(Prototype::CrateEmpty, arena, false));
                if (kind != 3) group->AddPiece(gems.MakeGem(Prototype::RedNormal, arena, false));
                // Chain and ice go on top of a red gem already in the group, and their squares
                // stay 'r' in the colour grid. Only a crate square holds no gem and becomes 'x'.
                if (kind == 6) group->AddPiece(gems.MakeGem(Prototype::Chain, arena, false));
                if (kind == 8) group->AddPiece(gems.MakeGem(Prototype::Ice, arena, false));
                if (kind == 3) colours[static_cast<std::size_t>(x * kSize + y)] = 'x';
                board.InsertGemAt(group, x, y, 0);
            }
        }
        // Room for all 81 squares up front; clear and assign keep the capacity from one pass to
        // the next.
        area.reserve(kSize * kSize);
        places.reserve(kSize * kSize);
        pastObstacles.reserve(kSize * kSize);
    }
};

// Drains the ordinary queue first, then the squares reached past an obstacle. Either kind of call
// is handed both queues and may refill them, so the outer loop ends only when both are empty.
// Nothing is added to area here; the spread calls do that.
std::size_t Fill(Fixture& f) {
    f.area.clear();
    f.places.assign(1, VoPointInt2d(kSize / 2, kSize / 2));
    f.pastObstacles.clear();
    while (!f.places.empty() || !f.pastObstacles.empty()) {
        while (!f.places.empty()) {
            // Copied before the erase, since erasing shifts the elements and the spread call may
            // grow the same vector.
            const VoPointInt2d square = f.places.front();
            f.places.erase(f.places.begin());
            // A square without a group is dropped and the fill goes on with the next one.
            if (KoGemGroup* group = f.board.GetGemAt(square.X, square.Y, 0))
                group->OnMatchSpread(square, false, f.board, Tag::Red, f.area, f.places, f.pastObstacles);
        }
        while (!f.pastObstacles.empty()) {
            const VoPointInt2d square = f.pastObstacles.front();
            f.pastObstacles.erase(f.pastObstacles.begin());
            if (KoGemGroup* group = f.board.GetGemAt(square.X, square.Y, 0))
                group->OnMatchSpread(square, true, f.board, Tag::Red, f.area, f.places, f.pastObstacles);
        }
    }
    return f.area.size();
}

// The baseline keeps the fill's linear lookups so only the pieces differ.
std::size_t PlainFill(const std::vector<char>& colours, Places& places, Places& area) {
    // Reads the grid as x * kSize + y, the layout the Fixture constructor writes. With every
    // square red it returns 81; on the mixed board the crates at y = 3 cut it off and it returns
    // the 45 squares from y = 4 to y = 8.
    constexpr VoPointInt2d steps[] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
    area.clear();
    places.assign(1, VoPointInt2d(kSize / 2, kSize / 2));
    while (!places.empty()) {
        const VoPointInt2d square = places.front();
        places.erase(places.begin());
        // A stopped square enters neither list, so another neighbour may queue it again; it is
        // then dropped here once more.
        if (colours[static_cast<std::size_t>(square.X * kSize + square.Y)] != 'r') continue;
        area.push_back(square);
        for (VoPointInt2d step : steps) {
            const VoPointInt2d next(square.X + step.X, square.Y + step.Y);
            // Must come before the push, because the colour lookup above does no bounds check.
            if (next.X < 0 || next.Y < 0 || next.X >= kSize || next.Y >= kSize) continue;
            if (std::find(area.begin(), area.end(), next) != area.end()) continue;
            if (std::find(places.begin(), places.end(), next) != places.end()) continue;
            places.push_back(next);
        }
    }
    return area.size();
}

void BehaviorFill(benchmark::State& state) {
    Fixture f(state.range(0) != 0);
    std::size_t matched = 0;
    // Storing the result inside DoNotOptimize keeps the fill from being removed and leaves the
    // last count for the counter.
    for (auto _ : state) benchmark::DoNotOptimize(matched = Fill(f));
    state.counters["matched"] = static_cast<double>(matched);
    state.SetItemsProcessed(state.iterations());
}

void PlainGridFill(benchmark::State& state) {
    Fixture f(state.range(0) != 0);
    Places places, area;
    std::size_t matched = 0;
    for (auto _ : state) benchmark::DoNotOptimize(matched = PlainFill(f.colours, places, area));
    state.counters["matched"] = static_cast<double>(matched);
    state.SetItemsProcessed(state.iterations());
}

void BehaviorOverPlain(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Fixture f(state.range(0) != 0);
    Places places, area;
    Clock::duration behaviours{};
    Clock::duration plain{};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(Fill(f));
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(PlainFill(f.colours, places, area));
        // The second fill's end is read before any bookkeeping, so neither sum includes the
        // additions.
        plain += Clock::now() - middle;
        behaviours += middle - start;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["behaviours_us"] = std::chrono::duration<double, std::micro>(behaviours).count() / iterations;
    state.counters["plain_us"] = std::chrono::duration<double, std::micro>(plain).count() / iterations;
    // Taken from the summed times, so the iteration count cancels out: 30 ms against 10 ms gives
    // 3.
    state.counters["ratio"] =
        std::chrono::duration<double>(behaviours).count() / std::chrono::duration<double>(plain).count();
}

BENCHMARK(BehaviorFill)->Arg(0)->Arg(1);
BENCHMARK(PlainGridFill)->Arg(0)->Arg(1);
BENCHMARK(BehaviorOverPlain)->Arg(0)->Arg(1);

}  // namespace
