/*
 * Plays a level file without any view, either as one printed attempt or as a batch of random games
 * boiled down to figures. Both entry points read the file through KoReadLevelFile, build a logic
 * with KoRandomPlay::NewGame and ask KoLevelRefusal before any play, so a refused level ends early
 * with exit code 1. The single attempt passes a PlayPrinter to PlayToEnd, and its callbacks
 * collect powerup counts and write the line of each action. The batch waits for KoLevelSimulator,
 * takes its records and only then writes to out. An exception while building or playing a game
 * becomes one line on err.
 */
#include "app/KoLevelPlay.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/KoLevelCheck.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigLevel.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/simulator/KoLevelSimulator.h"
#include "game/puzzle/simulator/KoRandomPlay.h"

namespace {

// Zero and negative caps both mean the default, so 0 and -5 give DefaultActionCap while 200 stays
// 200.
int CapOrDefault(int cap) { return cap > 0 ? cap : KoRandomPlay::DefaultActionCap; }

// Goal counts are floats; whole counts print as integers at any size
// (2147483647 is not "2.14748e+09").
void PrintCount(std::ostringstream& text, float count) {
    const double value = count;
    // The 1e18 bound keeps the cast inside long long, which ends near 9.22e18. NaN and infinity
    // fail isfinite and go through the stream's own formatting, as does a fraction such as 2.5.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e18)
        text << static_cast<long long>(value);
    else
        text << value;
}

// "Goal1: 3/20" per condition of the current goal; "none" once all are done.
std::string GoalProgress(const KoGameLogic& game) {
    // Tested before the lookup, so a won game doesn't depend on what GoalEventName holds by then.
    if (game.IsWon()) return "no goal left";
    std::ostringstream text;
    text << game.GoalEventName << ":";
    const KoGameEvent* goal = game.LevelDefinition().GetNamedEvent(game.GoalEventName);
    if (goal == nullptr) return text.str() + " (no such event)";
    for (const auto& condition : goal->GetConditionEnumerator()) {
        if (condition == nullptr) continue;
        text << " ";
        PrintCount(text, condition->GetProgress());
        text << "/";
        PrintCount(text, condition->GetRequiredProgress());
    }
    return text.str();
}

// Powerups are the tappable pieces: made when one is created, fired when one
// is destroyed.
void CountPowerups(const KoMoveResults& node, int& made, int& fired) {
    // Adds to the caller's counts without resetting them, so the several result trees of one
    // action sum up.
    if (const auto* created = node.As<KoMoveResultsGemPieceCreated>()) {
        if (created->CreatedPiece() != nullptr && created->CreatedPiece()->HasTag(KoGemPiece::Tag::Tappable)) ++made;
    } else if (const auto* destroyed = node.As<KoMoveResultsGemPieceDestroyed>()) {
        if (destroyed->DestroyedGemPiece() != nullptr &&
            destroyed->DestroyedGemPiece()->HasTag(KoGemPiece::Tag::Tappable))
            ++fired;
    }
    // Children are visited under counted nodes too: a destroyed tappable piece with another one
    // destroyed beneath it raises fired by 2.
    for (int i = 0; i < node.GetNumberOfResultingActions(); ++i) {
        if (const KoMoveResults* child = node.ResultingAction(i)) CountPowerups(*child, made, fired);
    }
}

// Relies on the order OnAction, any number of OnResults, then OnActionDone for each action: the
// first clears the counts, the second adds to them and the third prints them. It keeps a reference
// to the stream, which must outlive the printer.
class PlayPrinter final : public KoRandomPlay::Observer {
public:
    PlayPrinter(std::ostream& out, bool trace) : _out(out), _trace(trace) {}

    void OnAction(const KoGameLogic&, int turn, KoRandomPlay::Action action, VoPointInt2d square) override {
        _made = _fired = 0;
        // The one stream is reused for every action, so its text must be emptied or the lines
        // would pile up.
        _line.str({});
        _line << "Turn " << (turn + 1) << ": " << KoRandomPlay::ActionName(action);
        if (action != KoRandomPlay::Action::Spin) _line << " " << square.ToString();
        // With a trace the heading has to come before the result trees. Without one it stays in
        // _line until OnActionDone puts the whole action on a single line.
        if (_trace) _out << _line.str() << "\n";
    }

    void OnResults(std::string_view operation, const KoMoveResults& tree) override {
        // Counting comes before the trace test because the action's line shows the powerups in
        // both modes.
        CountPowerups(tree, _made, _fired);
        if (!_trace) return;
        _out << "  " << operation << ":\n";
        std::istringstream dump(tree.ToString());
        for (std::string line; std::getline(dump, line);) _out << "    " << line << "\n";
    }

    void OnActionDone(const KoGameLogic& game, int) override {
        // A goal counts as done when the current goal's name differs from the one seen after the
        // previous action.
        if (game.GoalEventName != _goal) {
            ++_goalsDone;
            _goal = game.GoalEventName;
        }
        _out << (_trace ? "  => " : _line.str() + " | ") << "powerups made " << _made << ", fired " << _fired << " | "
             << GoalProgress(game) << " | moves " << game.MovesRemaining() << "\n";
    }

    // Must run before the first action; otherwise _goal is still empty and the first action would
    // count a goal as done.
    void StartAt(const KoGameLogic& game) { _goal = game.GoalEventName; }
    int GoalsDone() const { return _goalsDone; }

private:
    std::ostream& _out;
    bool _trace;
    std::ostringstream _line;
    int _made = 0;
    int _fired = 0;
    std::string _goal;
    int _goalsDone = 0;
};

}  // namespace

KoWinRateInterval KoWinRateInterval::Of(int wins, int runs) {
    KoWinRateInterval interval;
    // Without runs all three figures stay 0, which also avoids dividing by n.
    if (runs <= 0) return interval;
    // Wilson's score interval: sound near 0 % and 100 %, where the normal
    // approximation leaves [0, 1].
    constexpr double z = 1.959963984540054;
    const double n = runs;
    // The clamp keeps p within 0 and 1, so p * (1 - p) under the square root cannot turn negative.
    const double p = static_cast<double>(std::clamp(wins, 0, runs)) / n;
    const double centre = (p + z * z / (2.0 * n)) / (1.0 + z * z / n);
    const double half = z / (1.0 + z * z / n) * std::sqrt(p * (1.0 - p) / n + z * z / (4.0 * n * n));
    interval.Rate = p;
    interval.Low = std::max(0.0, centre - half);
    interval.High = std::min(1.0, centre + half);
    return interval;
}

int KoRunLevelPlay(const std::string& file, const KoLevelPlayOptions& options, std::ostream& out, std::ostream& err) {
    const std::shared_ptr<KoConfigLevel> level = KoReadLevelFile(file, "level play", err);
    if (level == nullptr) return 1;
    // The key is the file name without folder and extension:
    // "content/Config/Puzzles/Level1.voconfig" gives "Level1".
    const std::string key = std::filesystem::path(file).stem().string();
    const int cap = CapOrDefault(options.ActionCap);
    try {
        // The chooser's generator is seeded as a simulator worker's is; the
        // game's seed is its first draw.
        VoRandomGenerator random(options.Seed);
        // The same generator goes on to choose the actions in PlayToEnd, so an extra draw before
        // or after this one would change what a given seed plays.
        const int gameSeed = KoRandomPlay::DrawNonNegative(random);
        std::unique_ptr<KoGameLogic> game =
            KoRandomPlay::NewGame(level, gameSeed, KoGameLogic::Settings::FromInstance());
        if (const std::string refusal = KoLevelRefusal(*game); !refusal.empty()) {
            err << "quorv: level play: " << file << ": the game refuses the level: " << refusal << "\n";
            return 1;
        }
        out << "Level: " << key << ", seed " << options.Seed << " (game seed " << gameSeed << ")\n";
        out << "Start: " << GoalProgress(*game) << " | moves " << game->MovesRemaining() << " | spins "
            << game->SpinsRemaining() << "\n";
        PlayPrinter printer(out, options.Trace);
        printer.StartAt(*game);
        const KoRandomPlay::Outcome outcome = KoRandomPlay::PlayToEnd(*game, random, cap, &printer);
        // The award is reported only for a won game; every other ending prints 0.
        const int gold = outcome.Won ? game->GoldAward : 0;
        if (outcome.Ending == KoRandomPlay::End::ActionCap) {
            out << "Stopped at the action cap of " << cap << ": the level was neither won nor lost\n";
        } else if (outcome.Ending == KoRandomPlay::End::NoAction) {
            out << "Stopped: the rules offer neither a legal move nor a spin\n";
        } else if (outcome.Ending == KoRandomPlay::End::Stalled) {
            out << "Stalled: " << KoRandomPlay::StallSpins
                << " spins in a row left no legal shot: the level was neither won nor lost\n";
            // What starved the board, for the designer.
            out << "The board at the stall:\n" << KoDescribeLoadedLevel(*game, key);
        }
        // Won is asked first, then the Lost ending. Cap, stall and no action all fall through to
        // the third text.
        const char* result = outcome.Won                                 ? "won"
                             : outcome.Ending == KoRandomPlay::End::Lost ? "lost"
                                                                         : "neither won nor lost";
        out << "Result: " << result << " | actions " << outcome.Actions << " | moves left " << outcome.MovesLeft
            << " | spins " << outcome.SpinsLeft << " | gold " << gold << " | goals done " << printer.GoalsDone() << ", "
            << GoalProgress(*game) << "\n";
    } catch (const std::exception& failure) {
        err << "quorv: level play: " << file << ": " << failure.what() << "\n";
        return 1;
    }
    // The exit code tells whether the level could be played, not how it went: a lost, capped or
    // stalled attempt also returns 0.
    return 0;
}

int KoRunLevelSimulate(const std::string& file, const KoLevelSimulateOptions& options, std::ostream& out,
                       std::ostream& err) {
    const std::shared_ptr<KoConfigLevel> level = KoReadLevelFile(file, "level simulate", err);
    if (level == nullptr) return 1;
    const std::string key = std::filesystem::path(file).stem().string();
    KoLevelSimulator::Options simulation;
    simulation.Runs = std::max(0, options.Runs);
    // hardware_concurrency may return 0 when the count is unknown; that value goes to
    // WorkerCountFor as it is.
    simulation.Workers =
        options.Threads > 0 ? options.Threads : KoLevelSimulator::WorkerCountFor(std::thread::hardware_concurrency());
    simulation.MasterSeed = options.Seed;
    simulation.ActionCap = CapOrDefault(options.ActionCap);

    KoLevelSimulator::Records records;
    try {
        // The simulator's games would all be won before a move.
        const std::unique_ptr<KoGameLogic> game =
            KoRandomPlay::NewGame(level, 0, KoGameLogic::Settings::FromInstance());
        // This game, built with seed 0, exists only to ask for the refusal; it is not played and
        // does not enter the figures.
        if (const std::string refusal = KoLevelRefusal(*game); !refusal.empty()) {
            err << "quorv: level simulate: " << file << ": the game refuses the level: " << refusal << "\n";
            return 1;
        }
        KoLevelSimulator simulator(level, simulation);
        simulator.Wait();
        simulator.CheckSimulations();
        // Records are taken after Wait returns and kept outside the block, because the simulator
        // is gone by the time they are printed.
        records = simulator.GetRecords();
    } catch (const std::exception& failure) {
        err << "quorv: level simulate: " << file << ": " << failure.what() << "\n";
        return 1;
    }

    const int runs = records.RunsCompleted;
    const int wins = records.Wins();
    out << "Level: " << key << " | " << runs << " runs on " << simulation.Workers << " threads | seed "
        << (options.Seed ? std::to_string(*options.Seed) : std::string("from the clock")) << "\n";
    out << std::fixed << std::setprecision(1);
    const KoWinRateInterval interval = KoWinRateInterval::Of(wins, runs);
    // The interval holds fractions and is scaled by 100 here, so 0.42 prints as 42.0%, while
    // TargetWinRate is printed as a percentage already.
    out << "Win rate: " << 100.0 * interval.Rate << "% (" << wins << " of " << runs << "; 95% interval "
        << 100.0 * interval.Low << "% to " << 100.0 * interval.High << "%) | target " << level->TargetWinRate->Value()
        << "%\n";
    int fewest = 0;
    int most = 0;
    double spins = 0.0;
    // With no completed runs min_element would return an end iterator that must not be
    // dereferenced, and the mean would divide by zero; the figures stay 0 instead.
    if (runs > 0) {
        const auto begin = records.MovesTaken.begin();
        fewest = *std::min_element(begin, begin + runs);
        most = *std::max_element(begin, begin + runs);
        for (int i = 0; i < runs; ++i) spins += records.SpinsLeft[static_cast<std::size_t>(i)];
        spins /= runs;
    }
    out << "Actions per run: mean " << records.MeanMoves() << ", fewest " << fewest << ", most " << most
        << " | spins left: mean " << spins << "\n";
    out << "Runs stopped at the action cap of " << simulation.ActionCap << ": " << records.CappedRuns() << "\n";
    out << "Runs stalled without a legal shot: " << records.StalledRuns() << "\n";
    // Looks only at the first RunsCompleted entries, as the statistics above do.
    const auto failed = std::count(records.Endings.begin(), records.Endings.begin() + runs, KoRandomPlay::End::Failed);
    if (failed > 0) out << "Runs that failed (see the log): " << failed << "\n";
    const double seconds = records.Seconds;
    // For example, 50 runs in 2 seconds on 4 workers print 25.000 games/s in total and 6.250 per
    // thread. A time of 0 prints 0 instead of dividing by it.
    const double perSecond = seconds > 0.0 ? runs / seconds : 0.0;
    out << std::setprecision(3) << "Throughput: " << perSecond << " games/s in total, "
        << perSecond / std::max(1, simulation.Workers) << " games/s per thread (" << seconds << " s)\n";
    // One failed run is enough for exit code 1, although the figures have been printed.
    return failed > 0 ? 1 : 0;
}
