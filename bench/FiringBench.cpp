// Firing powerups on a full 7x8 board of colour gems: the whole-board burst
// (two superwilds combined), the wide plus burst whose rockets set off a row
// of further rockets, and the superwild with bursts followed by the firing
// of every powerup it placed. Building the board is not timed; each run
// fires, and disposes the tree, on a fresh game.
//
// The plain counterpart walks a tree of plain nodes with the shape of the
// fired trees (same node count, same fan-out), kept in one vector and summing
// each node's start time as a flattening would. The *Plain benchmarks time
// the walk alone; the *OverPlain ones fire and walk in one loop and report
// their ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResults.h"

namespace {

using Prototype = KoDefinitionTableGems::Prototype;

constexpr Prototype kColours[] = {Prototype::BlueNormal, Prototype::GreenNormal, Prototype::RedNormal,
                                  Prototype::YellowNormal};

void Put(KoGameLogic& game, VoPointInt3d at, KoGemPiece* piece) {
    KoGemGroup* group = game.Arena().NewGroup();
    group->AddPiece(piece);
    game.Board().InsertGemAt(group, at);
}

KoGemPiece* Combined(KoGameLogic& game, std::initializer_list<Prototype> parts) {
    const KoDefinitionTableGems& table = KoDefinitionTableGems::Instance();
    std::vector<const KoGemPiece*> components;
    for (Prototype part : parts) components.push_back(table.MakeGem(part, game.Arena(), false));
    return table.MakeCombinedGem(components, game.Arena());
}

// Colour gems everywhere, then the powerup in the middle; `extra` places more.
template <class Extra>
std::unique_ptr<KoGameLogic> Game(KoGemPiece* (*powerup)(KoGameLogic&), Extra extra) {
    auto game = std::make_unique<KoGameLogic>();
    const KoDefinitionTableGems& table = KoDefinitionTableGems::Instance();
    const VoPointInt2d size = game->Board().Dimensions();
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y)
            Put(*game, {x, y, 0}, table.MakeGem(kColours[(x + 2 * y) % 4], game->Arena(), false));
    }
    Put(*game, {3, 4, 0}, powerup(*game));
    extra(*game);
    return game;
}

KoGemPiece* WholeBoard(KoGameLogic& game) {
    return Combined(game, {Prototype::BlueSuperwild, Prototype::RedSuperwild});
}
KoGemPiece* WidePlus(KoGameLogic& game) {
    return Combined(game, {Prototype::HBurst, Prototype::VBurst, Prototype::ABurst});
}
KoGemPiece* SuperwildWithBursts(KoGameLogic& game) {
    return Combined(game, {Prototype::BlueSuperwild, Prototype::HBurst, Prototype::VBurst});
}

// Rockets across the rows and columns the wide plus reaches, so its hits set off a chain.
void ChainOfRockets(KoGameLogic& game) {
    const KoDefinitionTableGems& table = KoDefinitionTableGems::Instance();
    for (int x : {0, 6}) Put(game, {x, 3, 0}, table.MakeGem(Prototype::VBurst, game.Arena(), false));
    for (int y : {0, 7}) Put(game, {2, y, 0}, table.MakeGem(Prototype::HBurst, game.Arena(), false));
    Put(game, {4, 1, 0}, table.MakeGem(Prototype::ABurst, game.Arena(), false));
}

void Nothing(KoGameLogic&) {}

using Trees = std::vector<KoMoveResults*>;

struct Case {
    KoGemPiece* (*Powerup)(KoGameLogic&);
    void (*Extra)(KoGameLogic&);
    // The trees of one tap.
    Trees (*Fire)(KoGameLogic&);
};

std::size_t CountAndDispose(const Trees& trees) {
    std::size_t nodes = 0;
    for (KoMoveResults* tree : trees) {
        if (tree == nullptr) continue;
        nodes += tree->GetFlattenedResultTree().size();
        tree->Dispose();
    }
    return nodes;
}

// Breadth-first, so each node's children sit next to each other.
struct PlainTree {
    struct Node {
        float DeltaTime;
        std::uint32_t FirstChild;
        std::uint32_t ChildCount;
    };
    std::vector<Node> Nodes;
    std::vector<std::uint32_t> Roots;
    std::vector<std::pair<std::uint32_t, float>> Stack;

    explicit PlainTree(const Trees& trees) {
        std::vector<const KoMoveResults*> order;
        for (const KoMoveResults* tree : trees) {
            if (tree == nullptr) continue;
            Roots.push_back(static_cast<std::uint32_t>(order.size()));
            order.push_back(tree);
        }
        for (std::size_t i = 0; i < order.size(); ++i) {
            const KoMoveResults* node = order[i];
            Nodes.push_back({node->DeltaTime, static_cast<std::uint32_t>(order.size()),
                             static_cast<std::uint32_t>(node->GetNumberOfResultingActions())});
            for (int c = 0; c < node->GetNumberOfResultingActions(); ++c) order.push_back(node->ResultingAction(c));
        }
        Stack.reserve(Nodes.size());
    }

    // Depth first; returns the nodes visited.
    std::size_t Walk() {
        float total = 0.0f;
        std::size_t visited = 0;
        Stack.clear();
        for (std::uint32_t root : Roots) Stack.emplace_back(root, 0.0f);
        while (!Stack.empty()) {
            const auto [index, parentStart] = Stack.back();
            Stack.pop_back();
            const Node& node = Nodes[index];
            const float start = parentStart + node.DeltaTime;
            total += start;
            ++visited;
            for (std::uint32_t c = 0; c < node.ChildCount; ++c) Stack.emplace_back(node.FirstChild + c, start);
        }
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(visited);
        return visited;
    }
};

// One tap fired untimed, for its shape (one seed's).
PlainTree Mirror(const Case& c) {
    std::unique_ptr<KoGameLogic> game = Game(c.Powerup, c.Extra);
    const Trees trees = c.Fire(*game);
    PlainTree plain(trees);
    CountAndDispose(trees);
    return plain;
}

// Building the game and counting and disposing the trees are not timed.
void Run(benchmark::State& state, const Case& c) {
    std::size_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<KoGameLogic> game = Game(c.Powerup, c.Extra);
        state.ResumeTiming();
        const Trees trees = c.Fire(*game);
        state.PauseTiming();
        nodes = CountAndDispose(trees);
        game.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}

void RunPlain(benchmark::State& state, const Case& c) {
    PlainTree plain = Mirror(c);
    for (auto _ : state) plain.Walk();
    state.counters["nodes"] = static_cast<double>(plain.Walk());
}

// Both on their own clocks in one loop. The trees differ a little from game
// to game (each draws its own seed), so the plain tree is rebuilt from each
// tap's trees; that, the game's setup and the disposal fall outside both clocks.
void RunOverPlain(benchmark::State& state, const Case& c) {
    using Clock = std::chrono::steady_clock;
    Clock::duration fireTime{};
    Clock::duration plainTime{};
    std::size_t nodes = 0;
    for (auto _ : state) {
        std::unique_ptr<KoGameLogic> game = Game(c.Powerup, c.Extra);
        const auto start = Clock::now();
        const Trees trees = c.Fire(*game);
        fireTime += Clock::now() - start;
        PlainTree plain(trees);
        CountAndDispose(trees);
        game.reset();
        const auto walkStart = Clock::now();
        nodes += plain.Walk();
        plainTime += Clock::now() - walkStart;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["nodes"] = static_cast<double>(nodes) / iterations;
    state.counters["fire_us"] = std::chrono::duration<double, std::micro>(fireTime).count() / iterations;
    state.counters["plain_us"] = std::chrono::duration<double, std::micro>(plainTime).count() / iterations;
    state.counters["ratio"] =
        std::chrono::duration<double>(fireTime).count() / std::chrono::duration<double>(plainTime).count();
}

Trees FireMiddle(KoGameLogic& game) { return Trees{game.FirePowerup({{3, 4}})}; }
Trees FireCombinedSuperwild(KoGameLogic& game) {
    KoMoveResults* placed = game.RunCombinedSuperwild({3, 4, 0});
    return Trees{placed, game.FireConvertedPowerups()};
}

constexpr Case kWholeBoard{WholeBoard, Nothing, FireMiddle};
constexpr Case kWidePlusChain{WidePlus, ChainOfRockets, FireMiddle};
constexpr Case kSuperwildWithBursts{SuperwildWithBursts, Nothing, FireCombinedSuperwild};

void BM_FireWholeBoard(benchmark::State& state) { Run(state, kWholeBoard); }
void BM_FireWholeBoardPlain(benchmark::State& state) { RunPlain(state, kWholeBoard); }
void BM_FireWholeBoardOverPlain(benchmark::State& state) { RunOverPlain(state, kWholeBoard); }
BENCHMARK(BM_FireWholeBoard);
BENCHMARK(BM_FireWholeBoardPlain);
BENCHMARK(BM_FireWholeBoardOverPlain);

void BM_FireWidePlusChain(benchmark::State& state) { Run(state, kWidePlusChain); }
void BM_FireWidePlusChainPlain(benchmark::State& state) { RunPlain(state, kWidePlusChain); }
void BM_FireWidePlusChainOverPlain(benchmark::State& state) { RunOverPlain(state, kWidePlusChain); }
BENCHMARK(BM_FireWidePlusChain);
BENCHMARK(BM_FireWidePlusChainPlain);
BENCHMARK(BM_FireWidePlusChainOverPlain);

void BM_FireSuperwildWithBurstsAndConverted(benchmark::State& state) { Run(state, kSuperwildWithBursts); }
void BM_FireSuperwildWithBurstsAndConvertedPlain(benchmark::State& state) { RunPlain(state, kSuperwildWithBursts); }
void BM_FireSuperwildWithBurstsAndConvertedOverPlain(benchmark::State& state) {
    RunOverPlain(state, kSuperwildWithBursts);
}
BENCHMARK(BM_FireSuperwildWithBurstsAndConverted);
BENCHMARK(BM_FireSuperwildWithBurstsAndConvertedPlain);
BENCHMARK(BM_FireSuperwildWithBurstsAndConvertedOverPlain);

}  // namespace
