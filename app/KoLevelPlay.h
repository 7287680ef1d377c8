#pragma once
// `quorv level play FILE --seed S [--trace]`: one attempt played as the
// level simulator plays it (random legal actions, no view), one line per
// action: the turn, the action, the powerups made and fired, the current
// goal's progress and the moves left; then the ending (won, lost or stopped
// at the action cap), actions, moves left, spins, gold and the goal reached.
// --trace adds every result tree of the action. The same seed prints the
// same lines.
//
// `quorv level simulate FILE --runs N --threads T [--seed S]`: the level
// simulator; prints the random-play win rate with its 95 % interval beside
// the level's TargetWinRate, actions per run, runs stopped at the action cap,
// runs that stalled and the throughput (games per second in total and per
// thread). With a seed the figures repeat on any number of threads.
//
// A level file that cannot be read, decoded or validated, or a level the
// game refuses to start, is reported on err with exit code 1, as by
// `level check`.

#include <iosfwd>
#include <optional>
#include <string>

struct KoLevelPlayOptions {
    int Seed = 1;
    bool Trace = false;
    int ActionCap = 0;  // 0: the random play's default
};

struct KoLevelSimulateOptions {
    int Runs = 50;
    int Threads = 0;  // 0: the simulator's default for this machine
    std::optional<int> Seed;
    int ActionCap = 0;  // 0: the random play's default
};

// A win rate and its 95 % (Wilson score) interval, as fractions.
struct KoWinRateInterval {
    double Rate = 0.0;
    double Low = 0.0;
    double High = 0.0;
    static KoWinRateInterval Of(int wins, int runs);
};

int KoRunLevelPlay(const std::string& file, const KoLevelPlayOptions& options, std::ostream& out, std::ostream& err);
int KoRunLevelSimulate(const std::string& file, const KoLevelSimulateOptions& options, std::ostream& out,
                       std::ostream& err);
