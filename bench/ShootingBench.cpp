// The shot's hot paths on a full 7x8 play field: the match flood fill of one
// colour over the whole board, a wild reel gem's potential match (six fills
// and the merge), the legal-move scan that the hint and the spin button run
// (cache emptied each time), and the powerup placement search with 56 gems
// and two powerups. Per-call times are the benchmark's own.

#include <benchmark/benchmark.h>

#include <vector>

#include "game/puzzle/behaviours/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"

namespace {

using Prototype = KoDefinitionTableGems::Prototype;
using Tag = KoGemPiece::Tag;

KoGemGroup* Group(KoGameLogic& logic, Prototype prototype) {
    KoGemGroup* group = logic.Arena().NewGroup();
    group->AddPiece(KoDefinitionTableGems::Instance().MakeGem(prototype, logic.Arena(), false));
    return group;
}

// Every square one colour, or a played-looking board of four colours with
// one reel gem per column.
void Fill(KoGameLogic& logic, bool oneColour) {
    static constexpr Prototype kColours[] = {Prototype::BlueNormal, Prototype::RedNormal, Prototype::GreenNormal,
                                             Prototype::YellowNormal};
    for (int x = 0; x < KoGameLogic::BoardColumns; ++x) {
        for (int y = 0; y < KoGameLogic::BoardRows; ++y)
            logic.Board().InsertGemAt(Group(logic, oneColour ? Prototype::RedNormal : kColours[(x * 3 + y / 2) % 4]),
                                      x, y, 0);
        logic.Reels().InsertGemAt(Group(logic, kColours[x % 4]), x, 0, 0);
    }
}

void BM_FloodFillFullBoard(benchmark::State& state) {
    KoGameLogic logic;
    Fill(logic, true);
    for (auto _ : state) {
        KoGameLogic::MatchArea area = logic.InternalGeneratePotentialMatch({3, 4}, Tag::Red);
        benchmark::DoNotOptimize(area.data());
    }
}
BENCHMARK(BM_FloodFillFullBoard);

void BM_WildShotPotentialMatch(benchmark::State& state) {
    KoGameLogic logic;
    Fill(logic, false);
    KoGemGroup* wild = Group(logic, Prototype::Wild);
    for (auto _ : state) {
        KoGameLogic::MatchArea area = logic.GeneratePotentialMatch({3, 4}, wild, true);
        benchmark::DoNotOptimize(area.data());
    }
}
BENCHMARK(BM_WildShotPotentialMatch);

void BM_GetLegalMovesFullBoard(benchmark::State& state) {
    KoGameLogic logic;
    Fill(logic, false);
    for (auto _ : state) {
        logic.InvalidatePotentialMatchCache();
        std::vector<VoPointInt2d> moves = logic.GetLegalMoves(true);
        benchmark::DoNotOptimize(moves.data());
    }
}
BENCHMARK(BM_GetLegalMovesFullBoard);

void BM_GetLegalMovesCached(benchmark::State& state) {
    KoGameLogic logic;
    Fill(logic, false);
    for (auto _ : state) {
        std::vector<VoPointInt2d> moves = logic.GetLegalMoves(true);
        benchmark::DoNotOptimize(moves.data());
    }
}
BENCHMARK(BM_GetLegalMovesCached);

void BM_PlacementSearch56GemsTwoPowerups(benchmark::State& state) {
    KoGameLogic logic;
    Fill(logic, false);
    const std::vector<KoBoard::Prototype> types{Prototype::HBurst, Prototype::VBurst};
    std::vector<KoBoard::PositionTuple> options;
    for (auto _ : state) {
        logic.Board().GenerateBurstPlacementOptions(types, options, logic, false);
        benchmark::DoNotOptimize(options.data());
    }
    state.counters["tuples"] = static_cast<double>(options.size());
}
BENCHMARK(BM_PlacementSearch56GemsTwoPowerups)->Unit(benchmark::kMillisecond);

}  // namespace
