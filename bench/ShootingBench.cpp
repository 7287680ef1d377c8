// The shot's hot paths on a full 7x8 play field: the match flood fill of one
// colour over the whole board, a wild reel gem's potential match (six fills
// and the merge), the legal-move scan that the hint and the spin button run
// (cache emptied each time, and warm), and the powerup placement search with
// 56 gems and two powerups.
//
// Each has a plain counterpart over the same board held as a grid of colour
// letters: the same breadth-first fill (neighbour order, linear lookups) with
// no pieces, behaviours or caches; for the placement search, the same walk
// over every candidate tuple with a trivial score in place of the rules'
// checks. The *Plain benchmarks time the counterpart alone; the *OverPlain
// ones run both in one loop and report their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/puzzle/board/IKoBoardAnalysisHost.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"

namespace {

using Prototype = KoDefinitionTableGems::Prototype;
using Tag = KoGemPiece::Tag;
using Places = std::vector<VoPointInt2d>;

constexpr int kColumns = KoGameLogic::BoardColumns;
constexpr int kRows = KoGameLogic::BoardRows;
constexpr std::size_t kMinMatch = KoGameLogic::DefaultMinimumMatchSize;
constexpr VoPointInt2d kShot{3, 4};

// The board in letters, columns outer like the board; 'w' joins every colour.
struct Grid {
    std::array<char, kColumns * kRows> Squares{};
    std::array<char, kColumns> Reels{};
    char& At(VoPointInt2d square) { return Squares[static_cast<std::size_t>(square.X * kRows + square.Y)]; }
    char At(VoPointInt2d square) const { return Squares[static_cast<std::size_t>(square.X * kRows + square.Y)]; }
};

KoGemGroup* Group(KoGameLogic& logic, Prototype prototype) {
    KoGemGroup* group = logic.Arena().NewGroup();
    group->AddPiece(KoDefinitionTableGems::Instance().MakeGem(prototype, logic.Arena(), false));
    return group;
}

// Every square one colour, or a played-looking board of four colours with
// one reel gem per column; the grid gets the same letters.
void Fill(KoGameLogic& logic, Grid& grid, bool oneColour) {
    static constexpr Prototype kColours[] = {Prototype::BlueNormal, Prototype::RedNormal, Prototype::GreenNormal,
                                             Prototype::YellowNormal};
    static constexpr char kLetters[] = {'b', 'r', 'g', 'y'};
    for (int x = 0; x < kColumns; ++x) {
        for (int y = 0; y < kRows; ++y) {
            const int colour = oneColour ? 1 : (x * 3 + y / 2) % 4;
            logic.Board().InsertGemAt(Group(logic, kColours[colour]), x, y, 0);
            grid.At({x, y}) = kLetters[colour];
        }
        logic.Reels().InsertGemAt(Group(logic, kColours[x % 4]), x, 0, 0);
        grid.Reels[static_cast<std::size_t>(x)] = kLetters[x % 4];
    }
}

struct Boards {
    KoGameLogic logic;
    Grid grid;
    explicit Boards(bool oneColour) { Fill(logic, grid, oneColour); }
};

struct Scratch {
    Places places, area, merged;
    Scratch() {
        places.reserve(kColumns * kRows);
        area.reserve(kColumns * kRows);
        merged.reserve(kColumns * kRows);
    }
};

std::size_t PlainFill(const Grid& grid, VoPointInt2d start, char colour, Scratch& s) {
    constexpr VoPointInt2d steps[] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
    s.area.clear();
    s.places.assign(1, start);
    while (!s.places.empty()) {
        const VoPointInt2d square = s.places.front();
        s.places.erase(s.places.begin());
        const char here = grid.At(square);
        if (here != colour && here != 'w') continue;
        s.area.push_back(square);
        for (VoPointInt2d step : steps) {
            const VoPointInt2d next(square.X + step.X, square.Y + step.Y);
            if (next.X < 0 || next.Y < 0 || next.X >= kColumns || next.Y >= kRows) continue;
            if (std::find(s.area.begin(), s.area.end(), next) != s.area.end()) continue;
            if (std::find(s.places.begin(), s.places.end(), next) != s.places.end()) continue;
            s.places.push_back(next);
        }
    }
    return s.area.size();
}

// The letter swapped in for the fill and put back, as the rules do with the shot gem.
std::size_t PlainFillWith(Grid& grid, VoPointInt2d square, char shot, char colour, Scratch& s) {
    const char previous = grid.At(square);
    grid.At(square) = shot;
    const std::size_t size = PlainFill(grid, square, colour, s);
    grid.At(square) = previous;
    return size;
}

std::size_t PlainWildFill(Grid& grid, VoPointInt2d square, Scratch& s) {
    const char previous = grid.At(square);
    grid.At(square) = 'w';
    s.merged.clear();
    for (char colour : {'b', 'g', 'o', 'p', 'r', 'y'}) {
        if (PlainFill(grid, square, colour, s) < kMinMatch) continue;
        for (VoPointInt2d point : s.area) {
            if (std::find(s.merged.begin(), s.merged.end(), point) == s.merged.end()) s.merged.push_back(point);
        }
    }
    grid.At(square) = previous;
    return s.merged.size();
}

void PlainLegalMoves(Grid& grid, Scratch& s, Places& moves) {
    moves.clear();
    for (int x = 0; x < kColumns; ++x) {
        const char reel = grid.Reels[static_cast<std::size_t>(x)];
        for (int y = 0; y < kRows; ++y) {
            if (PlainFillWith(grid, {x, y}, reel, reel, s) >= kMinMatch) moves.emplace_back(x, y);
        }
    }
}

// Both in one loop on their own clocks; the plain one first has to agree
// with the rules (a count of the same thing), else the ratio means nothing.
template <class Rules, class Plain>
void OverPlain(benchmark::State& state, Rules rules, Plain plain, bool comparable = true) {
    using Clock = std::chrono::steady_clock;
    if (comparable && rules() != plain()) {
        state.SkipWithError("the plain counterpart disagrees with the rules");
        return;
    }
    Clock::duration rulesTime{};
    Clock::duration plainTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        rules();
        const auto middle = Clock::now();
        plain();
        plainTime += Clock::now() - middle;
        rulesTime += middle - start;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["rules_us"] = std::chrono::duration<double, std::micro>(rulesTime).count() / iterations;
    state.counters["plain_us"] = std::chrono::duration<double, std::micro>(plainTime).count() / iterations;
    state.counters["ratio"] =
        std::chrono::duration<double>(rulesTime).count() / std::chrono::duration<double>(plainTime).count();
}

template <class Work>
std::size_t Observed(Work work) {
    std::size_t result = work();
    benchmark::DoNotOptimize(result);
    return result;
}

// ---- the flood fill -------------------------------------------------------------

struct FloodFill {
    Boards boards{true};
    Scratch scratch;
    std::size_t Rules() {
        KoGameLogic::MatchArea area = boards.logic.InternalGeneratePotentialMatch(kShot, Tag::Red);
        benchmark::DoNotOptimize(area.data());
        return area.size();
    }
    std::size_t Plain() {
        return Observed([&] { return PlainFill(boards.grid, kShot, 'r', scratch); });
    }
};

void BM_FloodFillFullBoard(benchmark::State& state) {
    FloodFill c;
    for (auto _ : state) c.Rules();
    state.counters["matched"] = static_cast<double>(c.Rules());
}
BENCHMARK(BM_FloodFillFullBoard);

void BM_FloodFillFullBoardPlain(benchmark::State& state) {
    FloodFill c;
    for (auto _ : state) c.Plain();
    state.counters["matched"] = static_cast<double>(c.Plain());
}
BENCHMARK(BM_FloodFillFullBoardPlain);

void BM_FloodFillFullBoardOverPlain(benchmark::State& state) {
    FloodFill c;
    OverPlain(
        state, [&] { return c.Rules(); }, [&] { return c.Plain(); });
}
BENCHMARK(BM_FloodFillFullBoardOverPlain);

// ---- the wild shot -------------------------------------------------------------

struct WildShot {
    Boards boards{false};
    KoGemGroup* wild = Group(boards.logic, Prototype::Wild);
    Scratch scratch;
    std::size_t Rules() {
        KoGameLogic::MatchArea area = boards.logic.GeneratePotentialMatch(kShot, wild, true);
        benchmark::DoNotOptimize(area.data());
        return area.size();
    }
    std::size_t Plain() {
        return Observed([&] { return PlainWildFill(boards.grid, kShot, scratch); });
    }
};

void BM_WildShotPotentialMatch(benchmark::State& state) {
    WildShot c;
    for (auto _ : state) c.Rules();
    state.counters["matched"] = static_cast<double>(c.Rules());
}
BENCHMARK(BM_WildShotPotentialMatch);

void BM_WildShotPotentialMatchPlain(benchmark::State& state) {
    WildShot c;
    for (auto _ : state) c.Plain();
    state.counters["matched"] = static_cast<double>(c.Plain());
}
BENCHMARK(BM_WildShotPotentialMatchPlain);

void BM_WildShotPotentialMatchOverPlain(benchmark::State& state) {
    WildShot c;
    OverPlain(
        state, [&] { return c.Rules(); }, [&] { return c.Plain(); });
}
BENCHMARK(BM_WildShotPotentialMatchOverPlain);

// ---- the legal-move scan -------------------------------------------------------------

// The plain scan fills from every square with that column's reel letter
// swapped in; its warm form reads the sizes those fills gave.
struct LegalMoves {
    Boards boards{false};
    Scratch scratch;
    Places moves;
    std::array<std::size_t, kColumns * kRows> sizes{};

    LegalMoves() {
        moves.reserve(kColumns * kRows);
        for (int x = 0; x < kColumns; ++x) {
            const char reel = boards.grid.Reels[static_cast<std::size_t>(x)];
            for (int y = 0; y < kRows; ++y)
                sizes[static_cast<std::size_t>(x * kRows + y)] =
                    PlainFillWith(boards.grid, {x, y}, reel, reel, scratch);
        }
    }
    std::size_t Rules(bool cold) {
        if (cold) boards.logic.InvalidatePotentialMatchCache();
        std::vector<VoPointInt2d> found = boards.logic.GetLegalMoves(true);
        benchmark::DoNotOptimize(found.data());
        return found.size();
    }
    std::size_t Plain() {
        PlainLegalMoves(boards.grid, scratch, moves);
        benchmark::DoNotOptimize(moves.data());
        return moves.size();
    }
    std::size_t PlainWarm() {
        moves.clear();
        for (int x = 0; x < kColumns; ++x) {
            for (int y = 0; y < kRows; ++y) {
                if (sizes[static_cast<std::size_t>(x * kRows + y)] >= kMinMatch) moves.emplace_back(x, y);
            }
        }
        benchmark::DoNotOptimize(moves.data());
        return moves.size();
    }
};

void BM_GetLegalMovesFullBoard(benchmark::State& state) {
    LegalMoves c;
    for (auto _ : state) c.Rules(true);
    state.counters["moves"] = static_cast<double>(c.Rules(true));
}
BENCHMARK(BM_GetLegalMovesFullBoard);

void BM_GetLegalMovesFullBoardPlain(benchmark::State& state) {
    LegalMoves c;
    for (auto _ : state) c.Plain();
    state.counters["moves"] = static_cast<double>(c.Plain());
}
BENCHMARK(BM_GetLegalMovesFullBoardPlain);

void BM_GetLegalMovesFullBoardOverPlain(benchmark::State& state) {
    LegalMoves c;
    OverPlain(
        state, [&] { return c.Rules(true); }, [&] { return c.Plain(); });
}
BENCHMARK(BM_GetLegalMovesFullBoardOverPlain);

void BM_GetLegalMovesCached(benchmark::State& state) {
    LegalMoves c;
    for (auto _ : state) c.Rules(false);
    state.counters["moves"] = static_cast<double>(c.Rules(false));
}
BENCHMARK(BM_GetLegalMovesCached);

void BM_GetLegalMovesCachedPlain(benchmark::State& state) {
    LegalMoves c;
    for (auto _ : state) c.PlainWarm();
    state.counters["moves"] = static_cast<double>(c.PlainWarm());
}
BENCHMARK(BM_GetLegalMovesCachedPlain);

void BM_GetLegalMovesCachedOverPlain(benchmark::State& state) {
    LegalMoves c;
    OverPlain(
        state, [&] { return c.Rules(false); }, [&] { return c.PlainWarm(); });
}
BENCHMARK(BM_GetLegalMovesCachedOverPlain);

// ---- the placement search -------------------------------------------------------------

// The search runs its passes in this order until one yields twice as many
// options as powerups; each pass walks every ordered tuple of the basic gems
// it sees. Replaying the passes one by one (untimed) gives the gem lists the
// plain walk goes over, so both see the same number of candidates.
struct Placement {
    using Pass = void (KoBoard::*)(const std::vector<KoBoard::Prototype>&, std::vector<KoBoard::PositionTuple>&,
                                   const IKoBoardAnalysisHost&, bool, bool);
    Boards boards{false};
    const std::vector<KoBoard::Prototype> types{Prototype::HBurst, Prototype::VBurst};
    std::vector<KoBoard::PositionTuple> options;
    std::vector<std::vector<VoPointInt3d>> passGems;
    std::uint64_t candidates = 0;

    Placement() {
        struct Step {
            Pass Run;
            bool SkipTreasures;
        };
        const Step steps[] = {
            {&KoBoard::GenerateBurstPlacementOptionsFirstPass, true},
            {&KoBoard::GenerateBurstPlacementOptionsSecondPass, true},
            {&KoBoard::GenerateBurstPlacementOptionsThirdPass, true},
            {&KoBoard::GenerateBurstPlacementOptionsFallback, true},
            {&KoBoard::GenerateBurstPlacementOptionsFirstPass, false},
            {&KoBoard::GenerateBurstPlacementOptionsSecondPass, false},
            {&KoBoard::GenerateBurstPlacementOptionsFallback, false},
        };
        KoBoard& board = boards.logic.Board();
        for (const Step& step : steps) {
            passGems.push_back(board.GenerateUnfilteredBasicGems(step.SkipTreasures));
            std::uint64_t tuples = 1;
            for (std::size_t k = 0; k < types.size(); ++k) tuples *= passGems.back().size();
            candidates += tuples;
            (board.*step.Run)(types, options, boards.logic, false, step.SkipTreasures);
            if (options.size() >= 2 * types.size()) break;
        }
    }
    std::size_t Rules() {
        boards.logic.Board().GenerateBurstPlacementOptions(types, options, boards.logic, false);
        benchmark::DoNotOptimize(options.data());
        return options.size();
    }
    // Decodes each candidate as the search does and scores it by the spread
    // of its squares; returns the tuples it scored.
    std::size_t Plain() {
        const std::size_t n = types.size();
        std::array<std::size_t, 8> indices{};
        std::int64_t score = 0;
        std::size_t scored = 0;
        for (const std::vector<VoPointInt3d>& gems : passGems) {
            const std::uint64_t m = gems.size();
            std::uint64_t count = 1;
            for (std::size_t k = 0; k < n; ++k) count *= m;
            for (std::uint64_t i = 0; i < count; ++i) {
                std::uint64_t rest = i;
                bool distinct = true;
                for (std::size_t k = 0; k < n; ++k) {
                    indices[k] = static_cast<std::size_t>(rest % m);
                    rest /= m;
                    for (std::size_t j = 0; j < k && distinct; ++j) distinct = indices[j] != indices[k];
                }
                if (!distinct) continue;
                for (std::size_t a = 0; a < n; ++a) {
                    for (std::size_t b = a + 1; b < n; ++b)
                        score += std::abs(gems[indices[a]].X - gems[indices[b]].X) +
                                 std::abs(gems[indices[a]].Y - gems[indices[b]].Y);
                }
                ++scored;
            }
        }
        benchmark::DoNotOptimize(score);
        return scored;
    }
};

void BM_PlacementSearch56GemsTwoPowerups(benchmark::State& state) {
    Placement c;
    for (auto _ : state) c.Rules();
    state.counters["tuples"] = static_cast<double>(c.Rules());
    state.counters["candidates"] = static_cast<double>(c.candidates);
}
BENCHMARK(BM_PlacementSearch56GemsTwoPowerups)->Unit(benchmark::kMillisecond);

void BM_PlacementSearch56GemsTwoPowerupsPlain(benchmark::State& state) {
    Placement c;
    for (auto _ : state) c.Plain();
    state.counters["scored"] = static_cast<double>(c.Plain());
    state.counters["candidates"] = static_cast<double>(c.candidates);
}
BENCHMARK(BM_PlacementSearch56GemsTwoPowerupsPlain)->Unit(benchmark::kMillisecond);

void BM_PlacementSearch56GemsTwoPowerupsOverPlain(benchmark::State& state) {
    Placement c;
    OverPlain(
        state, [&] { return c.Rules(); }, [&] { return c.Plain(); }, false);
    state.counters["candidates"] = static_cast<double>(c.candidates);
}
BENCHMARK(BM_PlacementSearch56GemsTwoPowerupsOverPlain)->Unit(benchmark::kMillisecond);

}  // namespace
