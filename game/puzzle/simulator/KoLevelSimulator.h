#pragma once
// A design tool: plays one level config many times under random legal play
// on background workers and records, per run, whether it was won, the spins
// left and the actions taken. Nothing in the game runs it.
//
//   std::unique_ptr<KoLevelSimulator> simulation = KoLevelSimulator::Simulate(level);  // workers start
//   simulation->Wait();
//   KoLevelSimulator::Records records = simulation->GetRecords();
//
// The constructor starts the workers and returns at once; destroying the
// simulator waits for them (nothing stops a simulation early). Each run
// plays its own lookahead copy of a game (KoRandomPlay), so runs never touch
// the player's game. While a simulation runs, the level config, the game
// config and the gem table must not change: the workers read them unlocked.
//
// Run i is played with a generator seeded by the master generator's i-th
// draw (its first draw seeds the game), so a master seed gives the same
// figures on any number of workers.
//
// Threads and locks: the master generator is drawn from under its own lock,
// once per run as the run is taken; the run counters and the record lists are read and
// changed only under the run-counter lock. Everything else a worker touches
// is its own (its generator, its game, its thread's result pools).

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/simulator/KoRandomPlay.h"

class KoConfigLevel;

class KoLevelSimulator {
public:
    static constexpr int TotalRuns = 50;
    // CheckSimulations reads the records on its first call and every this many.
    static constexpr int CheckInterval = 200;

    struct Options {
        int Runs = TotalRuns;
        // Negative: from the processor count (WorkerCountFor).
        int Workers = -1;
        // Unset: the master generator is seeded from the clock.
        std::optional<int> MasterSeed;
        int ActionCap = KoRandomPlay::DefaultActionCap;
        // Unset: the game config's, read once by the constructor.
        std::optional<KoGameLogic::Settings> GameSettings;
    };

    // A snapshot of the counters and the per-run lists (index = finishing order).
    struct Records {
        int RunsRemaining = 0;
        int RunsCompleted = 0;
        std::vector<bool> Successes;
        std::vector<int> SpinsLeft;
        std::vector<int> MovesTaken;
        std::vector<KoRandomPlay::End> Endings;
        // The seed each run's game was given.
        std::vector<int> GameSeeds;
        // How often each slot was written: 1 for every finished run.
        std::vector<int> SlotWrites;
        // Runs finished by each worker.
        std::vector<int> RunsPerWorker;
        // From the constructor to the last finished run.
        double Seconds = 0.0;

        int Wins() const;
        int CappedRuns() const;
        int StalledRuns() const;
        int Count(KoRandomPlay::End ending) const;
        double MeanMoves() const;
    };

    // Starts a simulation of the level with the defaults.
    [[nodiscard]] static std::unique_ptr<KoLevelSimulator> Simulate(std::shared_ptr<KoConfigLevel> level);

    explicit KoLevelSimulator(std::shared_ptr<KoConfigLevel> level);
    KoLevelSimulator(std::shared_ptr<KoConfigLevel> level, Options options);
    ~KoLevelSimulator();
    KoLevelSimulator(const KoLevelSimulator&) = delete;
    KoLevelSimulator& operator=(const KoLevelSimulator&) = delete;

    // Returns when every worker has ended.
    void Wait();
    // Counts its calls; on the first and then every CheckInterval-th, reads
    // the records once all runs completed. Reports nothing.
    void CheckSimulations();
    Records GetRecords() const;

    // Processors minus one, at least one. An unknown count (0) gives one
    // worker too: without one the simulation would never run.
    static int WorkerCountFor(unsigned processors) noexcept;
    // "SimulatorWorker0", "SimulatorWorker1", ...: the name of each worker.
    const std::vector<std::string>& WorkerNames() const noexcept { return _workerNames; }
    // The worker running on this thread, or empty off the workers.
    static const std::string& CurrentWorkerName() noexcept;

private:
    void SimulateUntilNoGamesRemain(int worker);
    void SimulateOneWholeGame(VoRandomGenerator& random, int worker, KoGameLogic::LoadMemo& memo);
    void Record(const KoRandomPlay::Outcome& outcome, int seed, int worker);

    const std::shared_ptr<KoConfigLevel> _levelTemplate;
    const int _totalRuns;
    const int _actionCap;
    const KoGameLogic::Settings _settings;
    const std::chrono::steady_clock::time_point _started;

    // Guarded by _runLock.
    int _runsRemaining;
    int _runsCompleted = 0;
    std::vector<bool> _successes;
    std::vector<int> _spinsLeft;
    std::vector<int> _movesTaken;
    std::vector<KoRandomPlay::End> _endings;
    std::vector<int> _gameSeeds;
    std::vector<int> _slotWrites;
    std::vector<int> _runsPerWorker;
    std::chrono::steady_clock::time_point _lastFinished;
    int _checkIndex = 0;
    mutable std::mutex _runLock;

    // Guarded by _masterLock.
    VoRandomGenerator _masterRandomState;
    std::mutex _masterLock;

    std::vector<std::string> _workerNames;
    std::vector<std::thread> _workers;
};
