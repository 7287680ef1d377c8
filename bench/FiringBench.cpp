// Firing powerups on a full 7x8 board of colour gems: the whole-board burst
// (two superwilds combined), the wide plus burst whose rockets set off a row
// of further rockets, and the superwild with bursts followed by the firing
// of every powerup it placed. Building the board is not timed; each run
// fires, and disposes the tree, on a fresh game.

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "game/puzzle/behaviours/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoBoard.h"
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

KoGemPiece* WholeBoard(KoGameLogic& game) { return Combined(game, {Prototype::BlueSuperwild, Prototype::RedSuperwild}); }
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

// Fire gives the trees of one tap; counting their nodes is not timed.
template <class Fire>
void Run(benchmark::State& state, KoGemPiece* (*powerup)(KoGameLogic&), void (*extra)(KoGameLogic&), Fire fire) {
    std::size_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<KoGameLogic> game = Game(powerup, extra);
        state.ResumeTiming();
        const std::vector<KoMoveResults*> trees = fire(*game);
        state.PauseTiming();
        nodes = 0;
        for (KoMoveResults* tree : trees) {
            if (tree == nullptr) continue;
            nodes += tree->GetFlattenedResultTree().size();
            tree->Dispose();
        }
        game.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}

void BM_FireWholeBoard(benchmark::State& state) {
    Run(state, WholeBoard, Nothing, [](KoGameLogic& game) { return std::vector<KoMoveResults*>{game.FirePowerup({{3, 4}})}; });
}
BENCHMARK(BM_FireWholeBoard);

void BM_FireWidePlusChain(benchmark::State& state) {
    Run(state, WidePlus, ChainOfRockets,
        [](KoGameLogic& game) { return std::vector<KoMoveResults*>{game.FirePowerup({{3, 4}})}; });
}
BENCHMARK(BM_FireWidePlusChain);

void BM_FireSuperwildWithBurstsAndConverted(benchmark::State& state) {
    Run(state, SuperwildWithBursts, Nothing, [](KoGameLogic& game) {
        KoMoveResults* placed = game.RunCombinedSuperwild({3, 4, 0});
        return std::vector<KoMoveResults*>{placed, game.FireConvertedPowerups()};
    });
}
BENCHMARK(BM_FireSuperwildWithBurstsAndConverted);

}  // namespace
