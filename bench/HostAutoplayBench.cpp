// The host's game beside the rules alone: the scripted player of `quorv`
// plays each shipped level to its end in fast mode (`--autoplay 1 --fast`),
// and the level simulator plays the same levels for the same number of
// games on one worker, in the same run. Each row gives the host's wall time
// per game, the simulator's, and their ratio (the presentation's cost over
// the rules); the last row sums the five levels.
//
// The host runs as the quorv binary in a child process: its whole start-up
// lives in main() and the engine's singletons last as long as the process,
// so one process is one run. Its wall time is from spawn to exit, start-up
// and the content check included, as a user sees it.
//
// A level after the first starts from a record in which the ones before it
// are won: an untimed first pass tries seeds from 1 on each level, starting
// from the record the previous level's winning run saved, until one wins.
// Every timed run starts from a fresh copy of that record with that seed.
// Then one run plays all five levels at once (`--autoplay 5`) from an empty
// record with the seed given, and its own figures are shown as they are.
//
//   bench_HostAutoplayBench [--rounds N] [--seed S] [--quorv PATH] [--content DIR]

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/simulator/KoLevelSimulator.h"
#include "platform/engine/Application.h"
#include "platform/engine/PackagedContent.h"

#ifndef QUORV_CONTENT_DIR
#define QUORV_CONTENT_DIR "content"
#endif
#ifndef QUORV_HOST_BINARY
#define QUORV_HOST_BINARY "quorv"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLevels = 5;
constexpr int kSeedsTried = 40;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// What one host run printed last ("quorv: state ... s wall time") and how it ended.
struct HostRun {
    bool Ran = false;
    int ExitCode = -1;
    double Seconds = 0.0;  // spawn to exit
    long long Frames = 0;
    int LevelsPlayed = 0;
    int LevelsWon = 0;
    std::string Summary;
};

void ParseSummary(const std::string& line, HostRun& run) {
    run.Summary = line;
    // "quorv: state Main Map after 2559 frames (1 levels played), 1 levels won, ..."
    const std::size_t after = line.find(" after ");
    if (after != std::string::npos) run.Frames = std::atoll(line.c_str() + after + 7);
    const std::size_t open = line.find(" frames (");
    if (open != std::string::npos) run.LevelsPlayed = std::atoi(line.c_str() + open + 9);
    const std::size_t won = line.find(" levels won");
    if (won != std::string::npos) {
        const std::size_t comma = line.rfind(", ", won);
        if (comma != std::string::npos) run.LevelsWon = std::atoi(line.c_str() + comma + 2);
    }
}

class Host {
public:
    Host(fs::path binary, fs::path content, fs::path scratch)
        : _binary(std::move(binary)), _content(std::move(content)), _scratch(std::move(scratch)) {}

    // One run of the binary on dataDir; its output goes to a file read afterwards.
    HostRun Run(const fs::path& dataDir, int levels, int seed) const {
        const fs::path output = _scratch / "host.out";
        std::vector<std::string> arguments = {
            _binary.string(),     "--autoplay", std::to_string(levels), "--fast",        "--seed",
            std::to_string(seed), "--data-dir", dataDir.string(),       "--content-dir", _content.string()};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        HostRun run;
        pid_t child = 0;
        const Clock::time_point start = Clock::now();
        const int spawned = posix_spawn(&child, _binary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return run;
        int status = 0;
        if (waitpid(child, &status, 0) != child) return run;
        run.Seconds = SecondsSince(start);
        run.Ran = WIFEXITED(status);
        run.ExitCode = run.Ran ? WEXITSTATUS(status) : -1;
        std::ifstream in(output);
        std::string line;
        std::string last;
        while (std::getline(in, line))
            if (line.rfind("quorv: state ", 0) == 0) last = line;
        ParseSummary(last, run);
        return run;
    }

    // A fresh copy of the record folder (an empty folder for none).
    fs::path Fresh(const std::optional<fs::path>& record, const std::string& name) const {
        const fs::path dir = _scratch / name;
        fs::remove_all(dir);
        if (record)
            fs::copy(*record, dir, fs::copy_options::recursive);
        else
            fs::create_directories(dir);
        return dir;
    }

    const fs::path& Scratch() const noexcept { return _scratch; }

private:
    fs::path _binary;
    fs::path _content;
    fs::path _scratch;
};

struct LevelPlan {
    std::optional<fs::path> Record;  // the record the level starts from
    int Seed = 0;                    // a seed that wins it from there; 0: none found
};

// The untimed pass: a winning seed for each level, from the record of the last win.
std::array<LevelPlan, kLevels> PlanLevels(const Host& host) {
    std::array<LevelPlan, kLevels> plans;
    std::optional<fs::path> record;
    for (int level = 0; level < kLevels; ++level) {
        plans[level].Record = record;
        for (int seed = 1; seed <= kSeedsTried; ++seed) {
            const fs::path dir = host.Fresh(record, "plan");
            const HostRun run = host.Run(dir, 1, seed);
            if (run.Ran && run.ExitCode == 0 && run.LevelsWon == 1) {
                plans[level].Seed = seed;
                const fs::path next = host.Scratch() / ("record" + std::to_string(level + 2));
                fs::remove_all(next);
                fs::rename(dir, next);
                record = next;
                break;
            }
        }
        if (plans[level].Seed == 0) {
            std::fprintf(stderr, "bench_HostAutoplayBench: no seed up to %d wins level %d\n", kSeedsTried, level + 1);
            break;
        }
    }
    return plans;
}

std::shared_ptr<KoConfigLevel> ReadLevel(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto level = std::make_shared<KoConfigLevel>(path.stem().string(), "Config/Puzzles");
    level->DecodeJson(json, VoValueSource::AppBundle);
    if (json.empty() || level->DecodeException() != nullptr) {
        std::fprintf(stderr, "bench_HostAutoplayBench: cannot read %s\n", path.string().c_str());
        std::exit(1);
    }
    return level;
}

// Seconds of the simulator playing this many games of the level on one worker.
double SimulatorSeconds(const std::shared_ptr<KoConfigLevel>& level, const KoGameLogic::Settings& settings, int games,
                        int seed) {
    KoLevelSimulator::Options options;
    options.Workers = 1;
    options.Runs = games;
    options.MasterSeed = seed;
    options.GameSettings = settings;
    const Clock::time_point start = Clock::now();
    KoLevelSimulator simulator(level, options);
    simulator.Wait();
    const double seconds = SecondsSince(start);
    const KoLevelSimulator::Records records = simulator.GetRecords();
    benchmark::DoNotOptimize(records.RunsCompleted);
    if (records.RunsCompleted != games) {
        std::fprintf(stderr, "bench_HostAutoplayBench: the simulator finished %d of %d games\n", records.RunsCompleted,
                     games);
        std::exit(1);
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    int seed = 14;  // with it the five-level run wins four levels and loses the third once
    fs::path binary = QUORV_HOST_BINARY;
    fs::path content = QUORV_CONTENT_DIR;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--rounds")
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--seed")
            seed = std::atoi(argv[i + 1]);
        else if (option == "--quorv")
            binary = argv[i + 1];
        else if (option == "--content")
            content = argv[i + 1];
        else {
            std::fprintf(stderr,
                         "usage: bench_HostAutoplayBench [--rounds N] [--seed S] [--quorv PATH] [--content DIR]\n");
            return 2;
        }
    }
    if (argc % 2 == 0) {
        std::fprintf(stderr, "bench_HostAutoplayBench: %s needs a value\n", argv[argc - 1]);
        return 2;
    }
    const fs::path scratch = fs::temp_directory_path() / ("quorv_host_bench_" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);

    platform::ApplicationSettings appSettings;
    appSettings.productName = "Quorv";
    appSettings.rootFolder = (scratch / "simulator").string();
    platform::Application::Configure(appSettings);
    platform::PackagedContent::SetStreamingAssetsRoot(content);
    KoRegisterGameTypes();
    const KoGameLogic::Settings settings = KoGameLogic::Settings::FromInstance();

    const Host host(binary, content, scratch);
    std::printf("host: %s, %d rounds a level (medians), fast mode\n", binary.string().c_str(), rounds);
    const std::array<LevelPlan, kLevels> plans = PlanLevels(host);

    std::printf("  %-7s %5s %8s %12s %12s %16s %9s\n", "level", "seed", "frames", "host ms", "us/frame", "simulator ms",
                "ratio");
    double hostTotal = 0.0;
    double simulatorTotal = 0.0;
    int levelsMeasured = 0;
    for (int level = 0; level < kLevels; ++level) {
        const LevelPlan& plan = plans[level];
        if (plan.Seed == 0) {
            std::printf("  Level%-2d (no winning seed found from the record of the levels before it)\n", level + 1);
            continue;
        }
        std::vector<double> hostSeconds;
        long long frames = 0;
        for (int round = 0; round < rounds; ++round) {
            const fs::path dir = host.Fresh(plan.Record, "run");
            const HostRun run = host.Run(dir, 1, plan.Seed);
            if (!run.Ran || run.ExitCode != 0 || run.LevelsPlayed != 1) {
                std::fprintf(stderr, "bench_HostAutoplayBench: level %d run failed: %s\n", level + 1,
                             run.Summary.c_str());
                return 1;
            }
            hostSeconds.push_back(run.Seconds);
            frames = run.Frames;
        }
        const auto file = content / "Config/Puzzles" / ("Level" + std::to_string(level + 1) + ".voconfig");
        const std::shared_ptr<KoConfigLevel> config = ReadLevel(file);
        // The same number of games as the host played: one a round.
        std::vector<double> simulatorSeconds;
        for (int round = 0; round < rounds; ++round)
            simulatorSeconds.push_back(SimulatorSeconds(config, settings, 1, 1000 * (level + 1) + round));
        const double hostMs = 1000.0 * Median(hostSeconds);
        const double simulatorMs = 1000.0 * Median(simulatorSeconds);
        hostTotal += hostMs;
        simulatorTotal += simulatorMs;
        ++levelsMeasured;
        std::printf("  Level%-2d %5d %8lld %12.1f %12.1f %16.3f %8.0fx\n", level + 1, plan.Seed, frames, hostMs,
                    frames > 0 ? 1000.0 * hostMs / static_cast<double>(frames) : 0.0, simulatorMs,
                    simulatorMs > 0.0 ? hostMs / simulatorMs : 0.0);
    }
    std::printf(
        "  %-7s %5s %8s %12.1f %12s %16.3f %8.0fx   (sum of %d levels, one process each; goal: under 2000 ms)\n", "all",
        "", "", hostTotal, "", simulatorTotal, simulatorTotal > 0.0 ? hostTotal / simulatorTotal : 0.0, levelsMeasured);

    // One process playing five levels from an empty record, as a player's run would.
    const fs::path dir = host.Fresh(std::nullopt, "five");
    const HostRun five = host.Run(dir, kLevels, seed);
    std::printf("one run, --autoplay %d --fast --seed %d: %.1f ms wall, exit %d: %s\n", kLevels, seed,
                1000.0 * five.Seconds, five.ExitCode, five.Summary.c_str());
    fs::remove_all(scratch);
    return 0;
}
