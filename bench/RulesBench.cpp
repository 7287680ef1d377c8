// The rules under random legal play, on two shipped levels: whole games per
// second on one thread beside the baseline of only loading a game (the
// fixed cost of every run) in the same run; the level simulator on 1, 2, 4,
// 8, ... workers and on one per processor, with its speed-up over one
// worker, each beside as many single-worker processes run at once (over
// alternated rounds of a second or more a side, their median); allocations per action
// in steady state, of these two and of every shipped level; the memory of a 2,000-action game beside the
// start-of-game footprint; a lookahead copy beside building the boards it
// copies; the game's legal-move scan beside a scan over
// flat arrays of the same boards (the floor a game could reach); and p50
// and p99 of each rules call the games make, with the lookahead copy and the
// level load, calls too short for one clock pair timed again in batches.
// The games are the game's own: the same draws, orders and sorts as a
// played attempt.
//
//   bench_RulesBench [content folder] [--no-scaling] [--copy-only]
//     (default: the source tree's content/; --no-scaling leaves out the
//     simulator rows, which load every core of the machine; --copy-only
//     prints only the lookahead copy rows, for counting their instructions:
//     valgrind --tool=callgrind --toggle-collect='*CopyRound*'
//     --toggle-collect='*BuildRound*' bench_RulesBench --copy-only)
//
// Allocations and live bytes are counted by replacing the global operator
// new, per thread.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/simulator/KoLevelSimulator.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "platform/engine/Application.h"
#include "platform/engine/PackagedContent.h"

#ifndef QUORV_CONTENT_DIR
#define QUORV_CONTENT_DIR "content"
#endif

// ---------------------------------------------------------------------------
// Counting allocator

namespace {

// Per thread: one counter shared by the simulator's workers would make
// every allocation contend for its cache line and spoil the scaling rows.
thread_local std::size_t tAllocations = 0;
// Bytes this thread holds (freed here, allocated anywhere) and the most it
// held since the last reset; only the memory row reads them, on one thread.
thread_local long long tLiveBytes = 0;
thread_local long long tPeakBytes = 0;

void Count(void* block) noexcept {
    ++tAllocations;
    tLiveBytes += static_cast<long long>(malloc_usable_size(block));
    tPeakBytes = std::max(tPeakBytes, tLiveBytes);
}

void* Allocate(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    Count(block);
    return block;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    void* block = nullptr;
    if (posix_memalign(&block, align, size == 0 ? 1 : size) != 0) throw std::bad_alloc();
    Count(block);
    return block;
}

void Free(void* block) noexcept {
    if (block != nullptr) tLiveBytes -= static_cast<long long>(malloc_usable_size(block));
    std::free(block);
}

}  // namespace

#include "bench/ReplacedGlobalNew.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::shared_ptr<KoConfigLevel> ReadLevel(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto level = std::make_shared<KoConfigLevel>(path.stem().string(), "Config/Puzzles");
    level->DecodeJson(json, VoValueSource::AppBundle);
    if (json.empty() || level->DecodeException() != nullptr) {
        std::fprintf(stderr, "bench_RulesBench: cannot read %s\n", path.string().c_str());
        std::exit(1);
    }
    return level;
}

// Every call's durations, and the actions and allocations of the games.
class CallTimes final : public KoRandomPlay::Observer {
public:
    bool TimesCalls() const override { return true; }
    void OnCallTime(std::string_view operation, double nanoseconds) override {
        auto found = _times.find(operation);
        if (found == _times.end()) found = _times.emplace(std::string(operation), std::vector<double>{}).first;
        found->second.push_back(nanoseconds);
    }
    void Add(std::string_view operation, double nanoseconds) { OnCallTime(operation, nanoseconds); }

    // Each figure is one call between two clock reads: the reads' own cost
    // (measured here, the median of back-to-back pairs) is taken off, and a
    // row where it is more than 5 % of the call says so.
    void Print() {
        const double clock = ClockPairNanoseconds();
        std::printf("  clock read pair (baseline): %.3f us\n", clock / 1000.0);
        std::printf("  %-24s %10s %12s %12s %10s\n", "call", "calls", "p50 us", "p99 us", "clock %");
        for (auto& entry : _times) {
            const auto& operation = entry.first;
            auto& times = entry.second;
            std::sort(times.begin(), times.end());
            auto at = [&](double q) {
                return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))];
            };
            const double p50 = std::max(0.0, at(0.50) - clock);
            const double share = at(0.50) > 0.0 ? 100.0 * clock / at(0.50) : 0.0;
            std::printf("  %-24s %10zu %12.3f %12.3f %9.1f%%%s\n", operation.c_str(), times.size(), p50 / 1000.0,
                        std::max(0.0, at(0.99) - clock) / 1000.0, share, share > 5.0 ? "  (clock-bound)" : "");
        }
    }

    static double ClockPairNanoseconds() {
        std::vector<double> pairs(200000);
        for (double& pair : pairs) {
            const Clock::time_point start = Clock::now();
            pair = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        }
        std::nth_element(pairs.begin(), pairs.begin() + pairs.size() / 2, pairs.end());
        return pairs[pairs.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>, std::less<>> _times;
};

struct OneThread {
    double GamesPerSecond = 0.0;
    double MillisecondsPerGame = 0.0;
    double LoadMilliseconds = 0.0;
    double ActionsPerGame = 0.0;
    double AllocationsPerAction = 0.0;
    double ColdAllocationsPerAction = 0.0;
};

// Allocations per action of ten games of one seed on this thread, their
// loads (with the thread's memo) not counted.
double CountedAllocationsPerAction(const std::shared_ptr<KoConfigLevel>& level, const KoGameLogic::Settings& settings,
                                   KoGameLogic::LoadMemo& memo) {
    VoRandomGenerator counted(777);
    long long countedActions = 0;
    std::size_t allocations = 0;
    for (int i = 0; i < 10; ++i) {
        std::unique_ptr<KoGameLogic> game =
            KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(counted), settings, memo);
        const std::size_t before = tAllocations;
        countedActions += KoRandomPlay::PlayToEnd(*game, counted, KoRandomPlay::DefaultActionCap).Actions;
        allocations += tAllocations - before;
    }
    return countedActions > 0 ? static_cast<double>(allocations) / static_cast<double>(countedActions) : 0.0;
}

// Games a thread plays before its allocations are counted, at the least:
// its pools and kept lists reach their high-water marks over the first
// hundreds (games whose loads take a memo keep the dead copies' level states
// across games, each grown on its own: Level2's reach theirs after 200 to 400).
constexpr int kWarmGames = 400;

// Whole games until a second has passed (at least kWarmGames), then the load
// alone as many times, in the same run. The games load as a simulator's
// worker loads them, each taking the level state the first one built.
OneThread PlayOnOneThread(const std::shared_ptr<KoConfigLevel>& level, const KoGameLogic::Settings& settings) {
    OneThread figures;
    VoRandomGenerator random(12345);
    long long actions = 0;
    int games = 0;
    KoGameLogic::LoadMemo memo;
    const Clock::time_point start = Clock::now();
    while (games < kWarmGames || SecondsSince(start) < 1.0) {
        std::unique_ptr<KoGameLogic> game =
            KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings, memo);
        actions += KoRandomPlay::PlayToEnd(*game, random, KoRandomPlay::DefaultActionCap).Actions;
        ++games;
    }
    const double playSeconds = SecondsSince(start);

    VoRandomGenerator loads(12345);
    const Clock::time_point loadStart = Clock::now();
    for (int i = 0; i < games; ++i) {
        std::unique_ptr<KoGameLogic> game =
            KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(loads), settings, memo);
        benchmark::DoNotOptimize(game.get());
    }
    const double loadSeconds = SecondsSince(loadStart);

    // Steady state: the games above warmed this thread's result pools,
    // recycled blocks and kept lists. The baseline plays the same games on a
    // new thread, whose pools and kept lists still grow: the difference is
    // the growth that settles.
    figures.AllocationsPerAction = CountedAllocationsPerAction(level, settings, memo);
    std::thread cold([&] {
        KoGameLogic::LoadMemo coldMemo;
        figures.ColdAllocationsPerAction = CountedAllocationsPerAction(level, settings, coldMemo);
    });
    cold.join();

    figures.GamesPerSecond = games / playSeconds;
    figures.MillisecondsPerGame = 1000.0 * playSeconds / games;
    figures.LoadMilliseconds = 1000.0 * loadSeconds / games;
    figures.ActionsPerGame = static_cast<double>(actions) / games;
    return figures;
}

// Runs per second of a simulation of the level on this many workers.
double SimulatorRate(const std::shared_ptr<KoConfigLevel>& level, const KoGameLogic::Settings& settings, int workers,
                     int runs) {
    KoLevelSimulator::Options options;
    options.Workers = workers;
    options.Runs = runs;
    options.MasterSeed = 99;
    options.GameSettings = settings;
    KoLevelSimulator simulator(level, options);
    simulator.Wait();
    const KoLevelSimulator::Records records = simulator.GetRecords();
    return records.Seconds > 0.0 ? records.RunsCompleted / records.Seconds : 0.0;
}

// The baseline of a row: as many single-worker simulations in processes of
// their own, all at once, sharing nothing but the machine. The children are
// all forked before any plays: each waits on a pipe that the parent closes
// once the last is forked, and writes the steady clock's reading (one clock
// for the whole machine) as its simulation ends. Runs per second of all of
// them together, from the release to the last simulation's end (neither the
// forks nor the exits counted, as the simulator's own clock counts neither).
double IndependentProcessesRate(const std::shared_ptr<KoConfigLevel>& level, const KoGameLogic::Settings& settings,
                                int processes, int runsEach) {
    int go[2];
    int done[2];
    if (pipe(go) != 0) return 0.0;
    if (pipe(done) != 0) {
        close(go[0]);
        close(go[1]);
        return 0.0;
    }
    std::vector<pid_t> children;
    // Nothing buffered may be written twice by the children.
    std::fflush(stdout);
    std::fflush(stderr);
    for (int i = 0; i < processes; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            close(go[1]);
            close(done[0]);
            char byte = 0;
            // End of file: the parent has forked them all.
            while (read(go[0], &byte, 1) < 0) {}
            const double rate = SimulatorRate(level, settings, 1, runsEach);
            const std::int64_t end = Clock::now().time_since_epoch().count();
            const bool written = write(done[1], &end, sizeof end) == static_cast<ssize_t>(sizeof end);
            _exit(rate > 0.0 && written ? 0 : 1);
        }
        if (child > 0) children.push_back(child);
    }
    close(go[0]);
    close(done[1]);
    const Clock::time_point start = Clock::now();
    close(go[1]);
    bool allRan = children.size() == static_cast<std::size_t>(processes);
    Clock::time_point last = start;
    for (std::size_t i = 0; i < children.size(); ++i) {
        std::int64_t end = 0;
        if (read(done[0], &end, sizeof end) != static_cast<ssize_t>(sizeof end)) {
            allRan = false;
            break;
        }
        last = std::max(last, Clock::time_point(Clock::duration(end)));
    }
    close(done[0]);
    for (pid_t child : children) {
        int status = 0;
        allRan = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && allRan;
    }
    const double seconds = std::chrono::duration<double>(last - start).count();
    return allRan && seconds > 0.0 ? static_cast<double>(processes) * runsEach / seconds : 0.0;
}

// Each row sets a simulation on N workers against N single-worker processes,
// so it reads the machine's spread unless each side runs long and the sides
// take turns: each side plays enough games for a second or more (N times
// the games of one process on the simulator's side), over several rounds in
// which the side that goes first alternates; each column is the median of
// the rounds, with the range of the ratio.
constexpr int kSingleWorkerRounds = 7;
constexpr double kSingleWorkerSeconds = 1.5;
constexpr int kRowRounds = 5;
constexpr double kRowSeconds = 1.0;

struct ScalingRow {
    int Runs = 0;
    double Rate = 0.0;
    double Processes = 0.0;
    double Ratio = 0.0;
    double LeastRatio = 0.0;
    double MostRatio = 0.0;
    // The median time of a side, in seconds.
    double Seconds = 0.0;
};

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// runsEach: the games of one worker, or of one process.
ScalingRow MeasureRow(const std::shared_ptr<KoConfigLevel>& level, const KoGameLogic::Settings& settings, int workers,
                      int runsEach, int rounds) {
    ScalingRow row;
    row.Runs = runsEach;
    std::vector<double> rates;
    std::vector<double> processes;
    std::vector<double> ratios;
    std::vector<double> seconds;
    const int runs = runsEach * workers;
    for (int round = 0; round < rounds; ++round) {
        double rate = 0.0;
        double process = 0.0;
        if (round % 2 == 0) {
            rate = SimulatorRate(level, settings, workers, runs);
            process = IndependentProcessesRate(level, settings, workers, runsEach);
        } else {
            process = IndependentProcessesRate(level, settings, workers, runsEach);
            rate = SimulatorRate(level, settings, workers, runs);
        }
        rates.push_back(rate);
        processes.push_back(process);
        ratios.push_back(process > 0.0 ? rate / process : 0.0);
        if (rate > 0.0) seconds.push_back(runs / rate);
        if (process > 0.0) seconds.push_back(runs / process);
    }
    row.Rate = Median(rates);
    row.Processes = Median(processes);
    row.Ratio = Median(ratios);
    row.LeastRatio = *std::min_element(ratios.begin(), ratios.end());
    row.MostRatio = *std::max_element(ratios.begin(), ratios.end());
    row.Seconds = Median(seconds);
    return row;
}

// 1, 2, 4, 8, ... workers below the processor count, and the count itself.
std::vector<int> ScalingWorkers(unsigned cores) {
    std::vector<int> workers;
    for (int n = 1; n < static_cast<int>(cores); n *= 2) workers.push_back(n);
    workers.push_back(static_cast<int>(cores));
    return workers;
}

void PrintScaling(const std::shared_ptr<KoConfigLevel>& level, const KoGameLogic::Settings& settings) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("  %-8s %8s %12s %10s %16s %12s\n", "workers", "runs", "games/s", "speed-up", "N processes/s",
                "vs processes");
    // A first short simulation sizes the rounds (and warms the code).
    const double estimate = SimulatorRate(level, settings, 1, 256);
    double single = 0.0;
    for (int workers : ScalingWorkers(cores)) {
        const bool one = workers == 1;
        const double seconds = one ? kSingleWorkerSeconds : kRowSeconds;
        const int rounds = one ? kSingleWorkerRounds : kRowRounds;
        const int runsEach = std::max(one ? 128 : 32, static_cast<int>(std::ceil(estimate * seconds)));
        const ScalingRow row = MeasureRow(level, settings, workers, runsEach, rounds);
        if (one) single = row.Rate;
        std::printf("  %-8d %8d %12.1f %9.2fx %16.1f %11.2fx  (median of %d rounds of %.1f s a side, %.2fx to %.2fx)\n",
                    workers, row.Runs * workers, row.Rate, single > 0.0 ? row.Rate / single : 0.0, row.Processes,
                    row.Ratio, rounds, row.Seconds, row.LeastRatio, row.MostRatio);
    }
    std::printf(
        "  (%u processors; baseline: as many single-worker processes at once, each playing the runs over the workers; "
        "goal 0.9x)\n",
        cores);
}

// One game that neither wins nor loses (moves never run out, the first goal
// is out of reach) played to the action cap: what it holds after loading,
// at its peak and at the end, and the arena's slots made and in use. Undone
// refills are given back, so the game grows with the board, not the spins.
void PrintMemory(const std::filesystem::path& file, const KoGameLogic::Settings& settings) {
    std::ifstream in(file, std::ios::binary);
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string goal = "\"Requirement\": 12";
    const std::size_t at = json.find(goal);
    if (at != std::string::npos) json.replace(at, goal.size(), "\"Requirement\": 1000000");
    auto level = std::make_shared<KoConfigLevel>(file.stem().string(), "Config/Puzzles");
    level->DecodeJson(json, VoValueSource::AppBundle);

    constexpr int kActions = 2000;
    constexpr double kMegabyte = 1024.0 * 1024.0;
    VoRandomGenerator random(2024);
    const long long before = tLiveBytes;
    std::unique_ptr<KoGameLogic> game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
    game->InfiniteMoves = true;
    const double start = static_cast<double>(tLiveBytes - before) / kMegabyte;
    tPeakBytes = tLiveBytes;
    const KoRandomPlay::Outcome outcome = KoRandomPlay::PlayToEnd(*game, random, kActions);
    const double end = static_cast<double>(tLiveBytes - before) / kMegabyte;
    const double peak = static_cast<double>(tPeakBytes - before) / kMegabyte;
    std::printf("  start-of-game footprint (baseline): %.2f MB\n", start);
    std::printf("  after %d actions (%s): %.2f MB, peak %.2f MB; %.1fx the start (goal: under 50 MB)\n",
                outcome.Actions, std::string(KoRandomPlay::EndName(outcome.Ending)).c_str(), end, peak,
                start > 0.0 ? peak / start : 0.0);
    std::printf("  arena: %d pieces made, %d in use; %d groups made, %d in use\n", game->Arena().PieceCount(),
                game->Arena().LivePieceCount(), game->Arena().GroupCount(), game->Arena().LiveGroupCount());
}

// ---------------------------------------------------------------------------
// Batched calls: a call shorter than a few clock pairs is timed again over a
// batch of lookahead copies made in the state the played game is in just
// before it, all called between one pair of clock reads. The played game is
// never touched: copies never write to their source.

class BatchedCalls final : public KoRandomPlay::Observer {
public:
    static constexpr int kBatch = 96;
    // Batches per call kind (copies are dear; this many are plenty).
    static constexpr int kBatchesPerCall = 60;

    explicit BatchedCalls(KoRandomPlay::Observer& singles) : _singles(singles) {}

    bool TimesCalls() const override { return true; }
    void OnCallTime(std::string_view operation, double nanoseconds) override {
        _singles.OnCallTime(operation, nanoseconds);
    }
    void OnAction(const KoGameLogic& game, int, KoRandomPlay::Action action, VoPointInt2d square) override {
        _game = &game;
        // The played game has just scanned its legal moves: so do the copies.
        const auto scan = [](KoGameLogic& copy) { copy.GetLegalMoves(true); };
        Batch("CanSpin", scan, [](KoGameLogic& copy) { return copy.CanSpin() ? 1 : 0; });
        if (action == KoRandomPlay::Action::Spin) return;
        if (action == KoRandomPlay::Action::TapPowerup) _lastTap = VoPointInt3d(square.X, square.Y, 0);
        Batch("GetMoveType", scan, [square](KoGameLogic& copy) {
            return copy.GetMoveType(square) != KoGameLogic::MoveType::Illegal ? 1 : 0;
        });
    }
    void OnResults(std::string_view operation, const KoMoveResults&) override {
        if (_game == nullptr) return;
        const auto none = [](KoGameLogic&) {};
        if (operation == "MatchGems") {
            Batch("CreateBursts", none, [this](KoGameLogic& copy) { return Keep(copy.CreateBursts()); });
        } else if (operation == "DropPieces") {
            Batch("MatchAtBottom", none, [this](KoGameLogic& copy) { return Keep(copy.MatchAtBottom()); });
            Batch("CanFireReelLaser", none, [](KoGameLogic& copy) { return copy.CanFireReelLaser() ? 1 : 0; });
        } else if (operation == "TryToCombinePowerups") {
            const VoPointInt3d at = _lastTap;
            Batch("RunCombinedSuperwild", none,
                  [this, at](KoGameLogic& copy) { return Keep(copy.RunCombinedSuperwild(at)); });
        }
    }
    // The played game has just checked whether it is over: so do the copies.
    void OnActionDone(const KoGameLogic& game, int) override {
        _game = &game;
        Batch(
            "CheckGameOver", [](KoGameLogic&) {}, [this](KoGameLogic& copy) { return Keep(copy.CheckGameOver()); });
    }

    void Print(double clock) const {
        std::printf("  batched: %d calls on lookahead copies in the played game's state per clock pair\n", kBatch);
        std::printf("  %-24s %10s %12s %10s\n", "call", "batches", "mean us", "clock %");
        for (const auto& [operation, batches] : _batches) {
            double total = 0.0;
            for (double nanoseconds : batches) total += nanoseconds;
            const double perBatch = total / static_cast<double>(batches.size());
            const double perCall = std::max(0.0, perBatch - clock) / kBatch;
            const double share = perBatch > 0.0 ? 100.0 * clock / perBatch : 0.0;
            std::printf("  %-24s %10zu %12.4f %9.1f%%%s\n", operation.c_str(), batches.size(), perCall / 1000.0, share,
                        share > 5.0 ? "  (clock-bound)" : "");
        }
    }

private:
    template <class Prepare, class Call>
    void Batch(const char* operation, Prepare&& prepare, Call&& call) {
        std::vector<double>& batches = _batches[operation];
        if (static_cast<int>(batches.size()) >= kBatchesPerCall) return;
        std::array<std::unique_ptr<KoGameLogic>, kBatch> copies;
        for (auto& copy : copies) {
            copy = _game->MakeCopyForAI();
            prepare(*copy);
        }
        int answers = 0;
        const Clock::time_point start = Clock::now();
        for (auto& copy : copies) answers += call(*copy);
        const double nanoseconds = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        benchmark::DoNotOptimize(answers);
        batches.push_back(nanoseconds);
        for (KoMoveResults* tree : _kept) tree->Dispose();
        _kept.clear();
    }
    // The tree is released after the batch's clock has stopped.
    int Keep(KoMoveResults* tree) {
        if (tree == nullptr) return 0;
        _kept.push_back(tree);
        return 1;
    }

    KoRandomPlay::Observer& _singles;
    const KoGameLogic* _game = nullptr;
    VoPointInt3d _lastTap{0, 0, 0};
    std::vector<KoMoveResults*> _kept;
    std::map<std::string, std::vector<double>, std::less<>> _batches;
};

// ---------------------------------------------------------------------------
// The flat-scan floor: the boards of played games read once into flat
// arrays (a colour code and a few flags per square, the shootable reel gem
// per column), and the legal moves found from those by a flood fill of the
// shot's colour. Beside it, the game's own cold scan of the same boards.

struct FlatBoard {
    static constexpr std::uint8_t kNone = 7;
    static constexpr std::uint8_t kWild = 6;
    int Columns = 0;
    int Rows = 0;
    // Per square, columns outer.
    std::vector<std::uint8_t> Color;
    std::vector<std::uint8_t> OnBoard;
    std::vector<std::uint8_t> Tappable;
    std::vector<std::uint8_t> Coverable;
    std::vector<std::uint8_t> Counts;
    // Per column: the reel gem can be shot, its colour, whether it counts.
    std::vector<std::uint8_t> ReelShootable;
    std::vector<std::uint8_t> ReelColor;
    std::vector<std::uint8_t> ReelCounts;
    int MinMatchSize = 3;
};

std::uint8_t ColorCode(KoGemPiece::Tag tag) {
    using Tag = KoGemPiece::Tag;
    switch (tag) {
        case Tag::Blue: return 0;
        case Tag::Green: return 1;
        case Tag::Orange: return 2;
        case Tag::Purple: return 3;
        case Tag::Red: return 4;
        case Tag::Yellow: return 5;
        case Tag::Wild: return FlatBoard::kWild;
        default: return FlatBoard::kNone;
    }
}

FlatBoard Flatten(KoGameLogic& game) {
    FlatBoard flat;
    KoBoard& board = game.Board();
    flat.Columns = board.Dimensions().X;
    flat.Rows = board.Dimensions().Y;
    flat.MinMatchSize = game.MinMatchSize;
    const std::size_t squares = static_cast<std::size_t>(flat.Columns) * static_cast<std::size_t>(flat.Rows);
    for (auto* list : {&flat.Color, &flat.OnBoard, &flat.Tappable, &flat.Coverable, &flat.Counts})
        list->assign(squares, 0);
    for (int x = 0; x < flat.Columns; ++x) {
        KoGemGroup* reel = game.Reels().GetGemAt(x, 0, 0);
        const bool shootable = reel != nullptr && reel->OnCanShoot();
        flat.ReelShootable.push_back(shootable ? 1 : 0);
        flat.ReelColor.push_back(shootable ? ColorCode(reel->GetMatchTag()) : FlatBoard::kNone);
        flat.ReelCounts.push_back(shootable && reel->OnMatchSize() ? 1 : 0);
        for (int y = 0; y < flat.Rows; ++y) {
            const std::size_t at =
                static_cast<std::size_t>(x) * static_cast<std::size_t>(flat.Rows) + static_cast<std::size_t>(y);
            const VoPointInt2d square(x, y);
            flat.OnBoard[at] = board.IsPointOnBoard(square) ? 1 : 0;
            flat.Tappable[at] = game.IsTappable(square) ? 1 : 0;
            KoGemGroup* group = board.GetGemAt(x, y, 0);
            flat.Coverable[at] = group == nullptr || group->OnCanCover() ? 1 : 0;
            flat.Color[at] = group != nullptr ? ColorCode(group->GetMatchTag()) : FlatBoard::kNone;
            flat.Counts[at] = group != nullptr && group->OnMatchSize() ? 1 : 0;
        }
    }
    return flat;
}

// The squares of colour (or wild) reached from the shot square, as a mask.
std::uint64_t FloodFill(const FlatBoard& flat, int shotX, int shotY, std::uint8_t color) {
    const int rows = flat.Rows;
    std::uint64_t area = 0;
    std::array<std::uint8_t, 64> stack{};
    int top = 0;
    const int shot = shotX * rows + shotY;
    area |= std::uint64_t{1} << shot;
    stack[static_cast<std::size_t>(top++)] = static_cast<std::uint8_t>(shot);
    while (top > 0) {
        const int at = stack[static_cast<std::size_t>(--top)];
        const int x = at / rows;
        const int y = at % rows;
        const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : neighbours) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= flat.Columns || n[1] >= rows) continue;
            const int next = n[0] * rows + n[1];
            const std::uint64_t bit = std::uint64_t{1} << next;
            if ((area & bit) != 0 || flat.OnBoard[static_cast<std::size_t>(next)] == 0) continue;
            const std::uint8_t c = flat.Color[static_cast<std::size_t>(next)];
            if (c != color && c != FlatBoard::kWild) continue;
            area |= bit;
            stack[static_cast<std::size_t>(top++)] = static_cast<std::uint8_t>(next);
        }
    }
    return area;
}

int MatchSize(const FlatBoard& flat, std::uint64_t area, int shot, bool shotCounts) {
    int size = shotCounts ? 1 : 0;
    area &= ~(std::uint64_t{1} << shot);
    while (area != 0) {
        const int at = std::countr_zero(area);
        size += flat.Counts[static_cast<std::size_t>(at)];
        area &= area - 1;
    }
    return size;
}

// Columns outer, rows inner, as the game lists them; tappables included.
void FlatLegalMoves(const FlatBoard& flat, std::vector<VoPointInt2d>& moves) {
    moves.clear();
    for (int x = 0; x < flat.Columns; ++x) {
        for (int y = 0; y < flat.Rows; ++y) {
            const std::size_t at =
                static_cast<std::size_t>(x) * static_cast<std::size_t>(flat.Rows) + static_cast<std::size_t>(y);
            if (flat.OnBoard[at] == 0) continue;
            if (flat.Tappable[at] != 0) {
                moves.emplace_back(x, y);
                continue;
            }
            if (flat.ReelShootable[static_cast<std::size_t>(x)] == 0 || flat.Coverable[at] == 0) continue;
            const std::uint8_t color = flat.ReelColor[static_cast<std::size_t>(x)];
            const bool counts = flat.ReelCounts[static_cast<std::size_t>(x)] != 0;
            const int shot = static_cast<int>(at);
            int size = 0;
            if (color == FlatBoard::kWild) {
                std::uint64_t joined = 0;
                for (std::uint8_t c = 0; c < 6; ++c) {
                    const std::uint64_t area = FloodFill(flat, x, y, c);
                    if (MatchSize(flat, area, shot, counts) >= flat.MinMatchSize) joined |= area;
                }
                size = joined != 0 ? MatchSize(flat, joined, shot, counts) : 0;
            } else if (color != FlatBoard::kNone) {
                size = MatchSize(flat, FloodFill(flat, x, y, color), shot, counts);
            }
            if (size >= flat.MinMatchSize) moves.emplace_back(x, y);
        }
    }
}

void PrintFlatScan(const std::shared_ptr<KoConfigLevel>& level, const KoGameLogic::Settings& settings,
                   double millisecondsPerGame, double actionsPerGame) {
    constexpr int kBoards = 200;
    // Copies of the played games after every third action.
    std::vector<std::unique_ptr<KoGameLogic>> boards;
    VoRandomGenerator random(31337);
    class Sampler final : public KoRandomPlay::Observer {
    public:
        explicit Sampler(std::vector<std::unique_ptr<KoGameLogic>>& into) : _into(into) {}
        void OnActionDone(const KoGameLogic& game, int turn) override {
            if (turn % 3 == 0 && _into.size() < static_cast<std::size_t>(kBoards))
                _into.push_back(game.MakeCopyForAI());
        }

    private:
        std::vector<std::unique_ptr<KoGameLogic>>& _into;
    } sampler(boards);
    for (int games = 0; boards.size() < static_cast<std::size_t>(kBoards) && games < 1000; ++games) {
        std::unique_ptr<KoGameLogic> game =
            KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
        KoRandomPlay::PlayToEnd(*game, random, KoRandomPlay::DefaultActionCap, &sampler);
    }
    std::vector<FlatBoard> flats;
    for (auto& board : boards) {
        if (static_cast<long long>(board->Board().Dimensions().X) * board->Board().Dimensions().Y > 64) {
            std::printf("  flat scan: boards over 64 squares are not flattened\n");
            return;
        }
        flats.push_back(Flatten(*board));
    }

    // Each side repeated until it has run a while, all boards per round.
    std::vector<std::vector<VoPointInt2d>> gameMoves(boards.size());
    int gameRounds = 0;
    Clock::time_point start = Clock::now();
    while (gameRounds < 5 || SecondsSince(start) < 0.2) {
        for (std::size_t i = 0; i < boards.size(); ++i) {
            boards[i]->InvalidatePotentialMatchCache();
            gameMoves[i] = boards[i]->GetLegalMoves(true);
        }
        ++gameRounds;
    }
    const double gameScan = SecondsSince(start) / gameRounds / static_cast<double>(boards.size());

    std::vector<VoPointInt2d> flatMoves;
    flatMoves.reserve(64);
    std::size_t found = 0;
    int flatRounds = 0;
    start = Clock::now();
    while (flatRounds < 50 || SecondsSince(start) < 0.2) {
        for (const FlatBoard& flat : flats) {
            FlatLegalMoves(flat, flatMoves);
            found += flatMoves.size();
        }
        ++flatRounds;
    }
    const double flatScan = SecondsSince(start) / flatRounds / static_cast<double>(flats.size());
    benchmark::DoNotOptimize(found);

    int same = 0;
    for (std::size_t i = 0; i < flats.size(); ++i) {
        FlatLegalMoves(flats[i], flatMoves);
        if (flatMoves == gameMoves[i]) ++same;
    }
    const double floorMilliseconds = 1000.0 * flatScan * actionsPerGame;
    std::printf(
        "  legal-move scan of %zu boards: the game's cold scan (baseline) %.3f us/board, flat scan %.3f us/board; "
        "%.1fx faster; same moves on %d of %zu boards\n",
        boards.size(), 1e6 * gameScan, 1e6 * flatScan, flatScan > 0.0 ? gameScan / flatScan : 0.0, same, boards.size());
    std::printf(
        "  flat-scan floor of a game (one flat scan per action, %.1f actions): %.4f ms; a game costs %.0fx "
        "its floor (goal 3x)\n",
        actionsPerGame, floorMilliseconds, floorMilliseconds > 0.0 ? millisecondsPerGame / floorMilliseconds : 0.0);
}

// The lookahead copy beside its baseline: building the board it copies once
// (the play field and the reels, every group of every square made anew from
// its piece templates and placed at the same layer), the way a loading game
// builds its boards: in the arena a game takes (a dead game's, given back),
// and also, for reference, in a new arena. All are timed over all sampled
// states of played games between one clock pair.
std::size_t BuildBoardsIn(KoGemArena& arena, const KoGameLogic& game) {
    std::size_t groups = 0;
    for (const KoBoard* source : {&game.Board(), &game.Reels()}) {
        const VoPointInt2d size = source->Dimensions();
        KoBoard* board = arena.NewBoard(size.X, size.Y);
        for (int x = 0; x < size.X; ++x) {
            for (int y = 0; y < size.Y; ++y) {
                for (const KoBoard::GemGroupWithZ& entry : source->GetGemsInSquare(x, y)) {
                    board->InsertGemAt(arena.NewGroup(*entry.Gem), x, y, entry.Z);
                    ++groups;
                }
            }
        }
    }
    return groups;
}

std::size_t BuildBoards(const KoGameLogic& game) {
    std::unique_ptr<KoGemArena> arena = KoGemArena::Take();
    const std::size_t groups = BuildBoardsIn(*arena, game);
    KoGemArena::GiveBack(std::move(arena));
    return groups;
}

std::size_t BuildBoardsInNewArena(const KoGameLogic& game) {
    KoGemArena arena;
    return BuildBoardsIn(arena, game);
}

// One timed round of each side, out of line so that an instruction counter
// can count each alone (see the usage above).
[[gnu::noinline]] void CopyRound(const std::vector<std::unique_ptr<KoGameLogic>>& states) {
    for (const auto& state : states) benchmark::DoNotOptimize(state->MakeCopyForAI().get());
}

[[gnu::noinline]] std::size_t BuildRound(const std::vector<std::unique_ptr<KoGameLogic>>& states) {
    std::size_t groups = 0;
    for (const auto& state : states) groups += BuildBoards(*state);
    return groups;
}

[[gnu::noinline]] std::size_t BuildInNewArenaRound(const std::vector<std::unique_ptr<KoGameLogic>>& states) {
    std::size_t groups = 0;
    for (const auto& state : states) groups += BuildBoardsInNewArena(*state);
    return groups;
}

void PrintCopyCost(const std::shared_ptr<KoConfigLevel>& level, const KoGameLogic::Settings& settings) {
    constexpr int kStates = 100;
    std::vector<std::unique_ptr<KoGameLogic>> states;
    VoRandomGenerator random(4711);
    class Sampler final : public KoRandomPlay::Observer {
    public:
        explicit Sampler(std::vector<std::unique_ptr<KoGameLogic>>& into) : _into(into) {}
        void OnActionDone(const KoGameLogic& game, int turn) override {
            if (turn % 2 == 0 && _into.size() < static_cast<std::size_t>(kStates))
                _into.push_back(game.MakeCopyForAI());
        }

    private:
        std::vector<std::unique_ptr<KoGameLogic>>& _into;
    } sampler(states);
    for (int games = 0; states.size() < static_cast<std::size_t>(kStates) && games < 1000; ++games) {
        std::unique_ptr<KoGameLogic> game =
            KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
        KoRandomPlay::PlayToEnd(*game, random, KoRandomPlay::DefaultActionCap, &sampler);
    }
    if (states.empty()) return;
    // Warm every side once (the thread's recycled blocks), then alternate
    // rounds so that a swing of the machine's load falls on all.
    std::size_t groups = 0;
    for (const auto& state : states) {
        groups += BuildBoards(*state);
        groups += BuildBoardsInNewArena(*state);
        benchmark::DoNotOptimize(state->MakeCopyForAI().get());
    }
    double copySeconds = 0.0;
    double buildSeconds = 0.0;
    double newArenaSeconds = 0.0;
    int rounds = 0;
    const Clock::time_point start = Clock::now();
    while (rounds < 10 || SecondsSince(start) < 0.4) {
        Clock::time_point at = Clock::now();
        CopyRound(states);
        copySeconds += SecondsSince(at);
        at = Clock::now();
        groups += BuildRound(states);
        buildSeconds += SecondsSince(at);
        at = Clock::now();
        groups += BuildInNewArenaRound(states);
        newArenaSeconds += SecondsSince(at);
        ++rounds;
    }
    benchmark::DoNotOptimize(groups);
    const double calls = static_cast<double>(rounds) * static_cast<double>(states.size());
    const double copyMicroseconds = 1e6 * copySeconds / calls;
    const double buildMicroseconds = 1e6 * buildSeconds / calls;
    const double newArenaMicroseconds = 1e6 * newArenaSeconds / calls;
    std::printf(
        "  lookahead copy of %zu played states: building the boards once (baseline) %.2f us, MakeCopyForAI %.2f us; "
        "%.2fx (goal 1x); building them in a new arena %.2f us (copy %.2fx)\n",
        states.size(), buildMicroseconds, copyMicroseconds,
        buildMicroseconds > 0.0 ? copyMicroseconds / buildMicroseconds : 0.0, newArenaMicroseconds,
        newArenaMicroseconds > 0.0 ? copyMicroseconds / newArenaMicroseconds : 0.0);
}

void PrintCalls(const std::shared_ptr<KoConfigLevel>& level, const KoGameLogic::Settings& settings) {
    CallTimes times;
    BatchedCalls batched(times);
    VoRandomGenerator random(4242);
    for (int i = 0; i < 30; ++i) {
        const int seed = KoRandomPlay::DrawNonNegative(random);
        Clock::time_point start = Clock::now();
        std::unique_ptr<KoGameLogic> game = KoRandomPlay::NewGame(level, seed, settings);
        times.Add("NewGame (load)", std::chrono::duration<double, std::nano>(Clock::now() - start).count());
        start = Clock::now();
        std::unique_ptr<KoGameLogic> copy = game->MakeCopyForAI();
        times.Add("MakeCopyForAI", std::chrono::duration<double, std::nano>(Clock::now() - start).count());
        copy.reset();
        KoRandomPlay::PlayToEnd(*game, random, KoRandomPlay::DefaultActionCap, &batched);
    }
    times.Print();
    batched.Print(CallTimes::ClockPairNanoseconds());
}

// Allocations per action of every shipped level once this thread is warm
// (a second of games, at least kWarmGames, before the counted ones), beside
// the same games on a new thread.
void PrintAllocations(const std::filesystem::path& content, const KoGameLogic::Settings& settings) {
    std::printf("== allocations per action in steady state (goal 0), beside the same games on a new thread\n");
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        const std::shared_ptr<KoConfigLevel> level =
            ReadLevel(content / "Config/Puzzles" / (std::string(name) + ".voconfig"));
        VoRandomGenerator random(12345);
        int games = 0;
        KoGameLogic::LoadMemo memo;
        const Clock::time_point start = Clock::now();
        while (games < kWarmGames || SecondsSince(start) < 1.0) {
            std::unique_ptr<KoGameLogic> game =
                KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings, memo);
            KoRandomPlay::PlayToEnd(*game, random, KoRandomPlay::DefaultActionCap);
            ++games;
        }
        const double steady = CountedAllocationsPerAction(level, settings, memo);
        double cold = 0.0;
        std::thread fresh([&] {
            KoGameLogic::LoadMemo coldMemo;
            cold = CountedAllocationsPerAction(level, settings, coldMemo);
        });
        fresh.join();
        std::printf("  %s: %.2f against %.2f\n", name, steady, cold);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path content = QUORV_CONTENT_DIR;
    bool scaling = true;
    bool copyOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--no-scaling") {
            scaling = false;
        } else if (std::string_view(argv[i]) == "--copy-only") {
            copyOnly = true;
        } else {
            content = argv[i];
        }
    }
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "quorv_rules_bench";
    platform::ApplicationSettings appSettings;
    appSettings.productName = "Quorv";
    appSettings.rootFolder = scratch.string();
    platform::Application::Configure(appSettings);
    platform::PackagedContent::SetStreamingAssetsRoot(content);
    KoRegisterGameTypes();
    const KoGameLogic::Settings settings = KoGameLogic::Settings::FromInstance();

    for (const char* name : {"Level1", "Level4"}) {
        const std::shared_ptr<KoConfigLevel> level =
            ReadLevel(content / "Config/Puzzles" / (std::string(name) + ".voconfig"));
        std::printf("== %s\n", name);
        if (copyOnly) {
            PrintCopyCost(level, settings);
            continue;
        }
        const OneThread one = PlayOnOneThread(level, settings);
        std::printf("  one thread: %.1f games/s, %.3f ms/game, %.1f actions/game\n", one.GamesPerSecond,
                    one.MillisecondsPerGame, one.ActionsPerGame);
        std::printf("  baseline (load only): %.3f ms/game; a game costs %.1f loads\n", one.LoadMilliseconds,
                    one.LoadMilliseconds > 0.0 ? one.MillisecondsPerGame / one.LoadMilliseconds : 0.0);
        std::printf(
            "  allocations per action in steady state: %.2f (goal 0); the same games on a new thread "
            "(baseline, pools still growing): %.2f\n",
            one.AllocationsPerAction, one.ColdAllocationsPerAction);
        PrintFlatScan(level, settings, one.MillisecondsPerGame, one.ActionsPerGame);
        PrintCopyCost(level, settings);
        if (scaling) PrintScaling(level, settings);
        PrintCalls(level, settings);
    }
    if (!copyOnly) {
        PrintAllocations(content, settings);
        std::printf("== memory, Level1\n");
        PrintMemory(content / "Config/Puzzles/Level1.voconfig", settings);
    }
    std::filesystem::remove_all(scratch);
    return 0;
}
