/*
 * Plays a level many times with random moves on several threads and collects the outcome of each
 * run. The constructor sizes the result lists and starts the workers, which take runs from a
 * shared counter until it reaches zero, play each on a game of its own and file the outcome in the
 * next free slot. _runLock guards the counter and the results, so GetRecords can copy a consistent
 * state while runs are still going. Wait joins the workers, and the destructor calls it, because
 * they use the simulator's members.
 */
#include "game/puzzle/simulator/KoLevelSimulator.h"

#include <pthread.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/base/VoDebug.h"
#include "game/config/KoConfigLevel.h"

namespace {

// Points into the simulator's _workerNames; it stays valid because the destructor joins the
// workers before that list goes away.
thread_local const std::string* tCurrentWorkerName = nullptr;

// Folds the upper half of the clock count into the lower, so that both halves affect the seed.
int ClockSeed() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<int>(static_cast<std::uint32_t>(ticks) ^ static_cast<std::uint32_t>(ticks >> 32));
}

// The kernel keeps 15 characters of a thread name, fewer than the workers'
// names need: debuggers and profilers see "SimWorker" and the number.
void NameThisThread(int worker) {
    // Nine letters leave room for six digits; the cut below matters beyond that, as
    // pthread_setname_np refuses a longer name instead of shortening it.
    const std::string shortName = "SimWorker" + std::to_string(worker);
    pthread_setname_np(pthread_self(), shortName.substr(0, 15).c_str());
}

}  // namespace

int KoLevelSimulator::Records::Wins() const {
    return static_cast<int>(std::count(Successes.begin(), Successes.begin() + RunsCompleted, true));
}

int KoLevelSimulator::Records::CappedRuns() const { return Count(KoRandomPlay::End::ActionCap); }

int KoLevelSimulator::Records::StalledRuns() const { return Count(KoRandomPlay::End::Stalled); }

// Slots from RunsCompleted on still hold the initial ending, Lost. With 40 of 100 runs done,
// counting the whole list would add 60 losses that never happened.
int KoLevelSimulator::Records::Count(KoRandomPlay::End ending) const {
    return static_cast<int>(std::count(Endings.begin(), Endings.begin() + RunsCompleted, ending));
}

// Summed as long long so that many long runs do not overflow an int; with no finished run the mean
// is 0 and not a division by zero.
double KoLevelSimulator::Records::MeanMoves() const {
    if (RunsCompleted == 0) return 0.0;
    long long total = 0;
    for (int i = 0; i < RunsCompleted; ++i) total += MovesTaken[static_cast<std::size_t>(i)];
    return static_cast<double>(total) / RunsCompleted;
}

std::unique_ptr<KoLevelSimulator> KoLevelSimulator::Simulate(std::shared_ptr<KoConfigLevel> level) {
    return std::make_unique<KoLevelSimulator>(std::move(level));
}

// Leaves one processor free for the rest: 8 give 7 workers. 0, which hardware_concurrency returns
// when it cannot tell, gives 1.
int KoLevelSimulator::WorkerCountFor(unsigned processors) noexcept {
    return processors <= 2 ? 1 : static_cast<int>(processors) - 1;
}

const std::string& KoLevelSimulator::CurrentWorkerName() noexcept {
    // Static, so the reference handed to a thread that is not a worker stays valid.
    static const std::string none;
    return tCurrentWorkerName != nullptr ? *tCurrentWorkerName : none;
}

KoLevelSimulator::KoLevelSimulator(std::shared_ptr<KoConfigLevel> level)
    : KoLevelSimulator(std::move(level), Options{}) {}

// Members are initialised in the order the class declares them, so _totalRuns must stay declared
// before the lists sized from it, and _started before _lastFinished. A negative run count becomes
// 0, since the cast to size_t would turn it into a huge size.
KoLevelSimulator::KoLevelSimulator(std::shared_ptr<KoConfigLevel> level, Options options)
    : _levelTemplate(std::move(level)),
      _totalRuns(std::max(0, options.Runs)),
      _actionCap(std::max(0, options.ActionCap)),
      // Read here, on the caller's thread: the workers never reach the game
      // config's singleton.
      _settings(options.GameSettings ? *options.GameSettings : KoGameLogic::Settings::FromInstance()),
      _started(std::chrono::steady_clock::now()),
      _runsRemaining(_totalRuns),
      _successes(static_cast<std::size_t>(_totalRuns), false),
      _spinsLeft(static_cast<std::size_t>(_totalRuns), 0),
      _movesTaken(static_cast<std::size_t>(_totalRuns), 0),
      _endings(static_cast<std::size_t>(_totalRuns), KoRandomPlay::End::Lost),
      _gameSeeds(static_cast<std::size_t>(_totalRuns), 0),
      _slotWrites(static_cast<std::size_t>(_totalRuns), 0),
      _lastFinished(_started),
      _masterRandomState(options.MasterSeed ? *options.MasterSeed : ClockSeed()) {
    // A request for 0 workers still gets 1; a negative number means choose by the processor count.
    const int workers =
        options.Workers >= 0 ? std::max(1, options.Workers) : WorkerCountFor(std::thread::hardware_concurrency());
    _runsPerWorker.assign(static_cast<std::size_t>(workers), 0);
    // All names are in place before the first thread starts, because workers keep pointers to them
    // and a growing vector would move the strings.
    for (int i = 0; i < workers; ++i) _workerNames.push_back("SimulatorWorker" + std::to_string(i));
    // A thread that could not start: the ones running take no new runs.
    auto stopWorkers = [this] {
        {
            const std::lock_guard<std::mutex> lock(_runLock);
            _runsRemaining = 0;
        }
        // Games already being played are finished first. The join is needed here: the destructor
        // does not run for a constructor that throws, and destroying a joinable std::thread ends
        // the program.
        Wait();
    };
    try {
        for (int i = 0; i < workers; ++i) _workers.emplace_back([this, i] { SimulateUntilNoGamesRemain(i); });
    } catch (const std::system_error& error) {
        // Too many threads or processes: say which one and why.
        stopWorkers();
        // _workers holds only the threads that did start: if 5 of 8 did, the message names worker
        // thread 6 of 8.
        throw std::runtime_error("worker thread " + std::to_string(_workers.size() + 1) + " of " +
                                 std::to_string(workers) + " could not be started: " + error.what());
    } catch (...) {
        stopWorkers();
        throw;
    }
}

KoLevelSimulator::~KoLevelSimulator() { Wait(); }

// Returns once the workers have run out of runs; it does not cut the simulation short. A joined
// thread is no longer joinable, so the destructor's later call does nothing after an explicit one.
void KoLevelSimulator::Wait() {
    for (std::thread& worker : _workers) {
        if (worker.joinable()) worker.join();
    }
}

void KoLevelSimulator::SimulateUntilNoGamesRemain(int worker) {
    tCurrentWorkerName = &_workerNames[static_cast<std::size_t>(worker)];
    NameThisThread(worker);
    // The template does not change while the simulation runs: each game of
    // this worker but the first takes the level state the first one built.
    KoGameLogic::LoadMemo memo;
    while (true) {
        int seed = 0;
        {
            const std::lock_guard<std::mutex> lock(_runLock);
            if (_runsRemaining < 1) break;
            --_runsRemaining;
            // Taken with the run: run i is played with the master's i-th
            // draw whichever worker plays it, so the figures do not depend
            // on the number of workers.
            const std::lock_guard<std::mutex> masterLock(_masterLock);
            seed = KoRandomPlay::DrawNonNegative(_masterRandomState);
        }
        // A new generator for each run, so its moves do not depend on which games this worker
        // played before.
        VoRandomGenerator random(seed);
        SimulateOneWholeGame(random, worker, memo);
    }
    tCurrentWorkerName = nullptr;
}

void KoLevelSimulator::SimulateOneWholeGame(VoRandomGenerator& random, int worker, KoGameLogic::LoadMemo& memo) {
    KoRandomPlay::Outcome outcome;
    // The generator's first draw seeds the game and its later draws serve the play. This game seed
    // is what gets recorded, not the master's draw.
    const int seed = KoRandomPlay::DrawNonNegative(random);
    try {
        std::unique_ptr<KoGameLogic> game = KoRandomPlay::NewGame(_levelTemplate, seed, _settings, memo);
        outcome = KoRandomPlay::PlayToEnd(*game, random, _actionCap);
    } catch (const std::exception& error) {
        // The run still takes its slot, so the simulation ends.
        VoDebug::LogError("{0}: a simulated run failed: {1}", CurrentWorkerName(), error.what());
        outcome = KoRandomPlay::Outcome{};
        outcome.Ending = KoRandomPlay::End::Failed;
    }
    Record(outcome, seed, worker);
}

void KoLevelSimulator::Record(const KoRandomPlay::Outcome& outcome, int seed, int worker) {
    const std::lock_guard<std::mutex> lock(_runLock);
    // Slots fill in the order runs finish, not the order they were taken: if the second run ends
    // first, it gets slot 0. Values at the same index belong to one run, but the order can vary
    // with several workers.
    const auto slot = static_cast<std::size_t>(_runsCompleted);
    if (slot >= _successes.size()) return;
    _movesTaken[slot] = outcome.Actions;
    _spinsLeft[slot] = outcome.SpinsLeft;
    _successes[slot] = outcome.Won;
    _endings[slot] = outcome.Ending;
    _gameSeeds[slot] = seed;
    // Slot choice and the increment of _runsCompleted share one lock, so a filled slot counts 1
    // here and an unfilled one 0.
    ++_slotWrites[slot];
    ++_runsPerWorker[static_cast<std::size_t>(worker)];
    _lastFinished = std::chrono::steady_clock::now();
    ++_runsCompleted;
}

void KoLevelSimulator::CheckSimulations() {
    const std::lock_guard<std::mutex> lock(_runLock);
    // The index advances on each call, due or not. With an interval of 10, the calls at index 0,
    // 10 and 20 are due, and one that comes before all runs are complete leaves the work to a
    // later due call.
    const bool due = _checkIndex % CheckInterval == 0;
    ++_checkIndex;
    if (!due || _runsCompleted < _totalRuns) return;
    // Nothing reads the figures yet; the walk stays the hook for a report.
    int wins = 0;
    long long moves = 0;
    long long spins = 0;
    for (std::size_t i = 0; i < _successes.size(); ++i) {
        wins += _successes[i] ? 1 : 0;
        moves += _movesTaken[i];
        spins += _spinsLeft[i];
    }
    (void)wins;
    (void)moves;
    (void)spins;
}

KoLevelSimulator::Records KoLevelSimulator::GetRecords() const {
    const std::lock_guard<std::mutex> lock(_runLock);
    Records records;
    // Counts runs not yet taken, so games in play appear in neither figure: of 100 runs, 60
    // remaining and 36 completed means 4 are being played.
    records.RunsRemaining = _runsRemaining;
    records.RunsCompleted = _runsCompleted;
    records.Successes = _successes;
    records.SpinsLeft = _spinsLeft;
    records.MovesTaken = _movesTaken;
    records.Endings = _endings;
    records.GameSeeds = _gameSeeds;
    records.SlotWrites = _slotWrites;
    records.RunsPerWorker = _runsPerWorker;
    // Time up to the last recorded run, not up to this call; it is 0 until a first run has
    // finished.
    records.Seconds = std::chrono::duration<double>(_lastFinished - _started).count();
    return records;
}
