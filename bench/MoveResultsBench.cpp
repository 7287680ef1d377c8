// Building, flattening and disposing a 500-node result tree from the
// per-thread pools, against the same tree built with plain new and delete.
// The last benchmark runs both in one loop and reports their ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
#include "game/puzzle/results/KoMoveResultsSquareHitByBurst.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

// Builds the same three-level tree twice, once from pooled move results and once from PlainNode
// objects, then optionally flattens it into a list sorted by total time and tears it down.
// BuildPooled and BuildPlain share the shape constants and TimeOf, so both sides insert children
// in the same time order. RunPooled and RunPlain each cover one full life of a tree, and the
// benchmarks time those two calls. The flat lists outlive the trees they point into, so after a
// run only their sizes may be used.
constexpr int kNodes = 500;
// A firing's shape: a root, 20 phase entries, each with 24 hits that each
// destroyed a piece (1 + 20 * (1 + 12 * 2) = 501 nodes, near enough).
constexpr int kPhases = 20;
// Each hit adds two nodes, itself and the destroyed piece below it.
constexpr int kHitsPerPhase = 12;

// One group and one piece serve every node of the tree. The arena is declared first because both
// are made from it, and flat keeps its capacity between runs.
struct Fixture {
    KoGemArena arena;
    KoGemGroup* group = arena.NewGroup();
    KoGemPiece* piece = arena.NewPiece();
    std::vector<KoMoveResults*> flat;
};

// Cycles through seven delays from 0 to 0.30, so i = 9 gives 0.10 just as i = 2 does. The repeats
// make siblings with equal times, and the unsorted arrival makes insertion search for a place.
float TimeOf(int i) { return static_cast<float>(i % 7) * 0.05f; }

// Returns the root, which the caller must give back with Dispose; RunPooled does so once for the
// whole tree.
KoMoveResults* BuildPooled(Fixture& f) {
    using Reason = KoMoveResultsStateEntry::Reason;
    KoMoveResults* root = KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::FiringBurst);
    for (int p = 0; p < kPhases; ++p) {
        KoMoveResults* phase = KoMoveResultsGemGroupMoved::GetFromPool(
            TimeOf(p), KoMoveResultsGemGroupMoved::Reason::PieceDrop, {p % 7, 0, 0}, {p % 7, 7, 0}, f.group, 10.0f);
        root->AddResultingAction(phase);
        for (int h = 0; h < kHitsPerPhase; ++h) {
            KoMoveResults* hit =
                KoMoveResultsSquareHitByBurst::GetFromPool(TimeOf(h), {h % 7, p % 8, 0}, f.group, f.piece, 0, p);
            hit->AddResultingAction(
                KoMoveResultsGemPieceDestroyed::GetFromPool(0.1f, KoMoveResultsGemPieceDestroyed::Reason::FullyMatched,
                                                            {h % 7, p % 8, 0}, f.piece, f.group, nullptr));
            phase->AddResultingAction(hit);
        }
    }
    return root;
}

// The baseline: the same tree, insertion rule, flattening and sort, with
// every node its own heap object.
struct PlainNode {
    // A plain back pointer, while Children owns the nodes downwards. Nodes are separate heap
    // objects, so it stays valid when a sibling insert moves the unique_ptrs.
    PlainNode* Parent = nullptr;
    float DeltaTime = 0.0f;
    std::vector<std::unique_ptr<PlainNode>> Children;

    explicit PlainNode(float deltaTime) : DeltaTime(deltaTime) {}
    // Inserts before the first sibling with a later time, so equal times keep their order of
    // arrival. Adding 0.05 to 0, 0.05, 0.10 puts it at index 2, after the existing 0.05.
    PlainNode* Add(std::unique_ptr<PlainNode> child) {
        auto at = Children.begin();
        while (at != Children.end() && !((*at)->DeltaTime > child->DeltaTime)) ++at;
        child->Parent = this;
        return Children.insert(at, std::move(child))->get();
    }
    // Walks up to the root on each call, which is why FlattenPlain stores the results before it
    // sorts.
    float TotalTime() const { return Parent == nullptr ? DeltaTime : Parent->TotalTime() + DeltaTime; }
};

std::unique_ptr<PlainNode> BuildPlain() {
    auto root = std::make_unique<PlainNode>(0.0f);
    for (int p = 0; p < kPhases; ++p) {
        PlainNode* phase = root->Add(std::make_unique<PlainNode>(TimeOf(p)));
        for (int h = 0; h < kHitsPerPhase; ++h) {
            PlainNode* hit = phase->Add(std::make_unique<PlainNode>(TimeOf(h)));
            hit->Add(std::make_unique<PlainNode>(0.1f));
        }
    }
    return root;
}

// The list serves as its own breadth-first queue: children are appended while next moves along it.
// An index is used because push_back may reallocate and would invalidate iterators.
void FlattenPlain(PlainNode* root, std::vector<PlainNode*>& nodes, std::vector<float>& times) {
    nodes.clear();
    nodes.push_back(root);
    for (std::size_t next = 0; next < nodes.size(); ++next) {
        for (const auto& child : nodes[next]->Children) nodes.push_back(child.get());
    }
    times.clear();
    for (const PlainNode* node : nodes) times.push_back(node->TotalTime());
    // An exchange sort that compares each pair once, 501 * 500 / 2 = 125,250 comparisons for the
    // full tree. Nodes and times must be swapped together, as times[i] belongs to nodes[i].
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        for (std::size_t j = i + 1; j < nodes.size(); ++j) {
            if (times[i] > times[j]) {
                std::swap(nodes[i], nodes[j]);
                std::swap(times[i], times[j]);
            }
        }
    }
}

void RunPooled(Fixture& f, bool flatten = true) {
    KoMoveResults* root = BuildPooled(f);
    // Without flattening, flat keeps whatever an earlier run left in it.
    if (flatten) root->GetFlattenedResultTree(f.flat);
    benchmark::DoNotOptimize(f.flat.data());
    root->Dispose();
}

void RunPlain(std::vector<PlainNode*>& nodes, std::vector<float>& times, bool flatten = true) {
    // The tree is freed when this pointer goes out of scope, so the caller's timing includes the
    // deletes.
    std::unique_ptr<PlainNode> root = BuildPlain();
    if (flatten) FlattenPlain(root.get(), nodes, times);
    benchmark::DoNotOptimize(nodes.data());
}

void PooledTree(benchmark::State& state) {
    Fixture f;
    // An untimed first run, so the timed ones start with pools that have already served a whole
    // tree.
    RunPooled(f);
    for (auto _ : state) RunPooled(f);
    state.counters["nodes"] = static_cast<double>(f.flat.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.flat.size()));
}

void NewDeleteTree(benchmark::State& state) {
    std::vector<PlainNode*> nodes;
    std::vector<float> times;
    for (auto _ : state) RunPlain(nodes, times);
    state.counters["nodes"] = static_cast<double>(nodes.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(nodes.size()));
}

// Both in the same loop, so the ratio compares like with like. Argument 1
// flattens (the quadratic sort then dominates both), 0 only builds and
// disposes, which is where the pools differ.
void PooledOverNewDelete(benchmark::State& state) {
    const bool flatten = state.range(0) != 0;
    using Clock = std::chrono::steady_clock;
    Fixture f;
    std::vector<PlainNode*> nodes;
    std::vector<float> times;
    // Warms the pools even when flatten is false, so their first allocations stay out of the sums.
    RunPooled(f);
    Clock::duration pooled{};
    Clock::duration plain{};
    for (auto _ : state) {
        const auto start = Clock::now();
        RunPooled(f, flatten);
        const auto middle = Clock::now();
        RunPlain(nodes, times, flatten);
        plain += Clock::now() - middle;
        pooled += middle - start;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["pooled_us"] = std::chrono::duration<double, std::micro>(pooled).count() / iterations;
    state.counters["new_delete_us"] = std::chrono::duration<double, std::micro>(plain).count() / iterations;
    state.counters["ratio"] =
        std::chrono::duration<double>(pooled).count() / std::chrono::duration<double>(plain).count();
}

BENCHMARK(PooledTree);
BENCHMARK(NewDeleteTree);
BENCHMARK(PooledOverNewDelete)->Arg(1)->Arg(0);

// Stops the build if the shape shrinks too far: 11 hits per phase would give 1 + 20 * 23 = 461.
static_assert(1 + kPhases * (1 + 2 * kHitsPerPhase) >= kNodes);

}  // namespace
