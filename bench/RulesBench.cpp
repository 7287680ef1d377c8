// The rules under random legal play, on two shipped levels: whole games per
// second on one thread beside the baseline of only loading a game (the
// fixed cost of every run) in the same run; the level simulator on 1, 2, 4,
// 8 and 16 workers with its speed-up over one worker; allocations per action
// in steady state; the memory of a 2,000-action game beside the
// start-of-game footprint; and p50 and p99 of each rules call the games
// make, with the lookahead copy and the level load. The games are the game's own: the
// same draws, orders and sorts as a played attempt.
//
//   bench_RulesBench [content folder]   (default: the source tree's content/)
//
// Allocations and live bytes are counted by replacing the global operator
// new, per thread.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/simulator/KoLevelSimulator.h"
#include "game/puzzle/board/KoGemArena.h"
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
        for (auto& [operation, times] : _times) {
            std::sort(times.begin(), times.end());
            auto at = [&](double q) { return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))]; };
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
};

// Whole games until a second has passed (at least 20), then the load alone
// as many times, in the same run.
OneThread PlayOnOneThread(const std::shared_ptr<KoConfigLevel>& level, const KoGameLogic::Settings& settings) {
    OneThread figures;
    VoRandomGenerator random(12345);
    long long actions = 0;
    int games = 0;
    const Clock::time_point start = Clock::now();
    while (games < 20 || SecondsSince(start) < 1.0) {
        std::unique_ptr<KoGameLogic> game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
        actions += KoRandomPlay::PlayToEnd(*game, random, KoRandomPlay::DefaultActionCap).Actions;
        ++games;
    }
    const double playSeconds = SecondsSince(start);

    VoRandomGenerator loads(12345);
    const Clock::time_point loadStart = Clock::now();
    for (int i = 0; i < games; ++i) {
        std::unique_ptr<KoGameLogic> game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(loads), settings);
        benchmark::DoNotOptimize(game.get());
    }
    const double loadSeconds = SecondsSince(loadStart);

    // Steady state: the allocations of the actions of games already warm,
    // without their loads.
    VoRandomGenerator counted(777);
    long long countedActions = 0;
    std::size_t allocations = 0;
    for (int i = 0; i < 10; ++i) {
        std::unique_ptr<KoGameLogic> game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(counted), settings);
        const std::size_t before = tAllocations;
        countedActions += KoRandomPlay::PlayToEnd(*game, counted, KoRandomPlay::DefaultActionCap).Actions;
        allocations += tAllocations - before;
    }

    figures.GamesPerSecond = games / playSeconds;
    figures.MillisecondsPerGame = 1000.0 * playSeconds / games;
    figures.LoadMilliseconds = 1000.0 * loadSeconds / games;
    figures.ActionsPerGame = static_cast<double>(actions) / games;
    figures.AllocationsPerAction =
        countedActions > 0 ? static_cast<double>(allocations) / static_cast<double>(countedActions) : 0.0;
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
// their own, all at once, sharing nothing but the machine. Runs per second
// of all of them together, from the first fork to the last exit.
double IndependentProcessesRate(const std::shared_ptr<KoConfigLevel>& level, const KoGameLogic::Settings& settings,
                                int processes, int runsEach) {
    std::vector<pid_t> children;
    // Nothing buffered may be written twice by the children.
    std::fflush(stdout);
    std::fflush(stderr);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < processes; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            SimulatorRate(level, settings, 1, runsEach);
            _exit(0);
        }
        if (child > 0) children.push_back(child);
    }
    bool allRan = children.size() == static_cast<std::size_t>(processes);
    for (pid_t child : children) {
        int status = 0;
        allRan = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && allRan;
    }
    const double seconds = SecondsSince(start);
    return allRan && seconds > 0.0 ? static_cast<double>(processes) * runsEach / seconds : 0.0;
}

void PrintScaling(const std::shared_ptr<KoConfigLevel>& level, const KoGameLogic::Settings& settings) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("  %-8s %8s %12s %10s %16s %12s\n", "workers", "runs", "games/s", "speed-up",
                "N processes/s", "vs processes");
    double single = 0.0;
    for (int workers : {1, 2, 4, 8, 14, 16}) {
        const int runsEach = std::max(32, 128 / workers);
        const int runs = runsEach * workers;
        const double rate = SimulatorRate(level, settings, workers, runs);
        if (workers == 1) single = rate;
        const double speedUp = single > 0.0 ? rate / single : 0.0;
        const double processes = IndependentProcessesRate(level, settings, workers, runsEach);
        std::printf("  %-8d %8d %12.1f %9.2fx %16.1f %11.2fx\n", workers, runs, rate, speedUp, processes,
                    processes > 0.0 ? rate / processes : 0.0);
    }
    std::printf("  (%u processors; baseline: as many single-worker processes at once, same runs; goal 0.9x)\n",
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

void PrintCalls(const std::shared_ptr<KoConfigLevel>& level, const KoGameLogic::Settings& settings) {
    CallTimes times;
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
        KoRandomPlay::PlayToEnd(*game, random, KoRandomPlay::DefaultActionCap, &times);
    }
    times.Print();
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path content = argc > 1 ? argv[1] : QUORV_CONTENT_DIR;
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "quorv_rules_bench";
    platform::ApplicationSettings appSettings;
    appSettings.productName = "Quorv";
    appSettings.rootFolder = scratch.string();
    platform::Application::Configure(appSettings);
    platform::PackagedContent::SetStreamingAssetsRoot(content);
    KoRegisterGameTypes();
    const KoGameLogic::Settings settings = KoGameLogic::Settings::FromInstance();

    for (const char* name : {"Level1", "Level4"}) {
        const std::shared_ptr<KoConfigLevel> level = ReadLevel(content / "Config/Puzzles" / (std::string(name) + ".voconfig"));
        std::printf("== %s\n", name);
        const OneThread one = PlayOnOneThread(level, settings);
        std::printf("  one thread: %.1f games/s, %.3f ms/game, %.1f actions/game\n", one.GamesPerSecond,
                    one.MillisecondsPerGame, one.ActionsPerGame);
        std::printf("  baseline (load only): %.3f ms/game; a game costs %.1f loads\n", one.LoadMilliseconds,
                    one.LoadMilliseconds > 0.0 ? one.MillisecondsPerGame / one.LoadMilliseconds : 0.0);
        std::printf("  allocations per action in steady state: %.1f (goal 0)\n", one.AllocationsPerAction);
        PrintScaling(level, settings);
        PrintCalls(level, settings);
    }
    std::printf("== memory, Level1\n");
    PrintMemory(content / "Config/Puzzles/Level1.voconfig", settings);
    std::filesystem::remove_all(scratch);
    return 0;
}
