// The cost table of the value model, the loop runtime and saving: each
// figure beside its baseline measured in the same iteration of the same run,
// the ratio and its goal. Every measure runs five rounds; the table shows the
// medians. Only what a row names is inside its timed span: what is built for
// a destruction, or destroyed after a construction, is done outside it.
//
// Memory is counted by replacing the global operator new and delete: live
// bytes are the usable sizes of the blocks handed out and not yet freed,
// counted only while the memory row runs, so that the rows that time work
// pay for nothing but a count of calls.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "BenchRecords.h"
#include "engine/config/files/VoPlayerData.h"
#include "engine/core/loops/VoLoopController.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/pools/VoObjectPool.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Time.h"

// ---------------------------------------------------------------------------
// Counting allocator

namespace {

// The benchmarks run on one thread; the counts are plain on purpose (an
// atomic would tax both sides of every row alike, but for nothing).
bool gCountBytes = false;
// Signed because a block allocated while counting was off may be freed while it is on, which can
// take the count below zero. Only the difference between two readings means anything.
std::ptrdiff_t gLiveBytes = 0;
// Grows for the whole run and is never reset; a row reads it before and after its span and keeps
// the difference.
std::size_t gAllocations = 0;

void* Allocate(std::size_t size) {
    // malloc(0) may return null, which the next line would take for exhausted memory, so a request
    // for nothing becomes one byte.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    // The usable size is counted, not the requested one, because Free is given no size and has to
    // ask the allocator. Both sides then use the same figure, and a block cancels out exactly once
    // it is freed.
    if (gCountBytes) gLiveBytes += static_cast<std::ptrdiff_t>(malloc_usable_size(block));
    ++gAllocations;
    return block;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    // posix_memalign rejects an alignment smaller than a pointer. With 8-byte pointers a request
    // for 4 is raised to 8, while 64 stays 64.
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    void* block = nullptr;
    if (posix_memalign(&block, align, size == 0 ? 1 : size) != 0) throw std::bad_alloc();
    if (gCountBytes) gLiveBytes += static_cast<std::ptrdiff_t>(malloc_usable_size(block));
    ++gAllocations;
    return block;
}

// Serves blocks from both functions above, since posix_memalign memory is also released with free.
// The size has to be read before the block is given back.
void Free(void* block) noexcept {
    if (block == nullptr) return;
    if (gCountBytes) gLiveBytes -= static_cast<std::ptrdiff_t>(malloc_usable_size(block));
    std::free(block);
}

}  // namespace

#include "bench/ReplacedGlobalNew.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::BenchLevel;
using bench::BenchWorld;

double Nanoseconds(Clock::duration duration) { return std::chrono::duration<double, std::nano>(duration).count(); }

// Both sides of a row, summed over the iterations of one round.
struct Pair {
    Clock::duration today{};
    Clock::duration baseline{};

    // The divisor picks the unit: kLoops gives nanoseconds per loop, 1e6 gives milliseconds per
    // iteration. Three iterations that sum to 60,000,000 ns with 1e6 report 60,000,000 / 3,000,000
    // = 20 ms. The two counter names are the ones PrintTable looks up, so they must change
    // together.
    void Report(benchmark::State& state, double divisor) const {
        const double runs = static_cast<double>(state.iterations()) * divisor;
        state.counters["today"] = Nanoseconds(today) / runs;
        state.counters["baseline"] = Nanoseconds(baseline) / runs;
    }
};

// The callable's result is dropped, so work that produces something assigns it to a variable
// declared outside the lambda. That variable outlives the span, which keeps its destruction out of
// the time.
template <class F>
Clock::duration Timed(F&& work) {
    const auto start = Clock::now();
    work();
    return Clock::now() - start;
}

// About 4.8 MB of compact text.
constexpr int kWorldLevels = 20000;

// Built on the first call and kept until exit. The benchmarks fetch it before their loops, so
// generating the text never falls inside a timed span.
const std::string& WorldText() {
    static const std::string text = bench::MakeWorldText(kWorldLevels);
    return text;
}

std::shared_ptr<BenchWorld> Decoded(const boost::json::value& node) {
    auto world = std::make_shared<BenchWorld>();
    world->Decode(node, VoValueSource::AppBundle);
    return world;
}

// ---------------------------------------------------------------------------
// Loop step

constexpr int kLoops = 10000;

// The body does no work of its own, so the time of a step is the cost of stepping and not of what
// the loops do.
VoUpdateLoop ContinueBody() {
    return [] { return VoYield::Continue(); };
}

// Moves time on by one frame of a fixed length, whatever the real time spent. LoopStep calls it
// outside the timed spans.
void NextFrame() {
    platform::Time::SetFrameCount(platform::Time::GetFrameCount() + 1);
    platform::Time::SetDeltaTime(1.0f / 60.0f);
}

void LoopStep(benchmark::State& state) {
    platform::Time::Reset();
    VoLoopController controller("Bench", false);
    std::vector<VoUpdateLoop> bodies(kLoops, ContinueBody());
    for (const VoUpdateLoop& body : bodies) controller.AddLoop(body, "Loop");
    // One untimed frame is stepped before the loops are inspected and measured, so whatever a
    // first step costs is not in the figures.
    NextFrame();
    controller.StepLoops();
    // The baseline does for each loop what its step must: call the body the
    // loop holds, in the walk's order, and release the instruction that loop
    // waits on, through its exact class as the step does. Each loop has an
    // instruction of its own, as the loops have.
    std::vector<const VoUpdateLoop*> held;
    for (const VoLoopNode* node = controller.Loops().First(); node != nullptr; node = node->ListNext()) {
        // std::get_if yields a pointer to the stored body, not a copy, so the controller's loops
        // must stay in place for as long as held is used. Nothing is added or removed after this
        // walk.
        held.push_back(std::get_if<VoUpdateLoop>(node->Enumerator.Body()));
    }
    std::vector<VoYieldInstruction*> waiting;
    // Takes one instruction per loop up front, at the same index as its body in held. The baseline
    // can then begin with a release in its very first iteration, and each pass does one release
    // and one call per loop.
    for (const VoUpdateLoop* body : held) waiting.push_back((*body)());
    Pair pair;
    Clock::duration oneInstruction{};
    std::size_t allocations = 0;
    for (auto _ : state) {
        NextFrame();
        // Read around the controller's step alone, so allocations made by the two comparison spans
        // are not charged to it.
        const std::size_t before = gAllocations;
        pair.today += Timed([&] { controller.StepLoops(); });
        allocations += gAllocations - before;
        pair.baseline += Timed([&] {
            for (std::size_t i = 0; i < held.size(); ++i) {
                // static_cast checks nothing at run time. It is valid only because the bodies here
                // all come from ContinueBody; a body that returned another kind of instruction
                // would make this undefined behaviour.
                static_cast<VoYield::VoContinueYieldInstruction*>(waiting[i])->Dispose();
                waiting[i] = (*held[i])();
            }
        });
        // The former baseline: copies of the body side by side, one
        // instruction taken and released over and over.
        oneInstruction += Timed([&] {
            for (const VoUpdateLoop& body : bodies) body()->Dispose();
        });
        benchmark::ClobberMemory();
    }
    // The baseline's last pass left one instruction per loop taken, and these are released here,
    // after the timing.
    for (VoYieldInstruction* instruction : waiting) instruction->Dispose();
    pair.Report(state, kLoops);
    state.counters["one_instruction"] =
        Nanoseconds(oneInstruction) / (static_cast<double>(state.iterations()) * kLoops);
    // Divided by the iterations alone, not by kLoops: the figure is for a whole frame of 10,000
    // loops. 50 allocations over 100 iterations give 0.5.
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// ---------------------------------------------------------------------------
// Records

void ParseAndDecode(benchmark::State& state) {
    // Each iteration parses the text twice: once alone for the baseline, once followed by the
    // decode. The ratio therefore includes the parse: 10 ms to parse and 15 ms to decode give 25 /
    // 10 = 2.5, and the goal of 3 leaves the decode about twice the time of the parse.
    const std::string& text = WorldText();
    Pair pair;
    for (auto _ : state) {
        VoJsonParseResult raw;
        pair.baseline += Timed([&] { raw = VoJson::Parse(text); });
        benchmark::DoNotOptimize(raw.Value.get());
        // The first document is freed before the second parse starts, so the two parses do not
        // differ by a whole document still held in memory.
        raw.Value.reset();

        VoJsonParseResult parsed;
        std::shared_ptr<BenchWorld> world;
        pair.today += Timed([&] {
            parsed = VoJson::Parse(text);
            world = Decoded(*parsed.Value);
        });
        benchmark::DoNotOptimize(world.get());
        // Looked at after the span, so the check costs the row nothing. A run marked with an error
        // is left out of the table by TableReporter::ReportRuns.
        if (world->DecodeException() != nullptr) state.SkipWithError(world->DecodeException()->message.c_str());
        world.reset();
        parsed.Value.reset();
    }
    pair.Report(state, 1e6);
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}

void TreeToText(benchmark::State& state) {
    const std::string& text = WorldText();
    // This one document is both the source of the tree and the input of the baseline, so the two
    // serializers write the same content. It is made once, since neither span is meant to change
    // it.
    VoJsonParseResult parsed = VoJson::Parse(text);
    auto world = Decoded(*parsed.Value);
    Pair pair;
    for (auto _ : state) {
        std::string mine;
        pair.today += Timed([&] { mine = world->ToJsonString(0, VoValueSource::Any); });
        std::string theirs;
        pair.baseline += Timed([&] { theirs = boost::json::serialize(*parsed.Value); });
        // Makes the compiler treat the strings as used; without it, work whose result nobody reads
        // could be optimised away.
        benchmark::DoNotOptimize(mine.data());
        benchmark::DoNotOptimize(theirs.data());
        if (mine.size() != text.size()) state.SkipWithError("the tree's text differs from the source");
    }
    pair.Report(state, 1e6);
}

// Nothing is timed here; the counters are filled directly, in MB, under the same two names the
// other rows use. They are assigned and not summed, so the last iteration's figures stand.
void TreeMemory(benchmark::State& state) {
    const std::string& text = WorldText();
    double tree = 0;
    double document = 0;
    gCountBytes = true;
    for (auto _ : state) {
        // Three readings split the memory. With 1,000,000 bytes at the start, 21,000,000 after the
        // parse and 51,000,000 after the decode, the document is 20 MB and the tree 30 MB. The
        // document must stay alive until the third reading, or its release would be subtracted
        // from the tree. Temporaries freed before a reading cancel out.
        const std::ptrdiff_t start = gLiveBytes;
        VoJsonParseResult parsed = VoJson::Parse(text);
        const std::ptrdiff_t parsedBytes = gLiveBytes;
        auto world = Decoded(*parsed.Value);
        const std::ptrdiff_t decodedBytes = gLiveBytes;
        benchmark::DoNotOptimize(world.get());
        document = static_cast<double>(parsedBytes - start);
        tree = static_cast<double>(decodedBytes - parsedBytes);
    }
    gCountBytes = false;
    state.counters["today"] = tree / 1e6;
    state.counters["baseline"] = document / 1e6;
}

void DestroyTree(benchmark::State& state) {
    const std::string& text = WorldText();
    Pair pair;
    for (auto _ : state) {
        VoJsonParseResult parsed = VoJson::Parse(text);
        auto world = Decoded(*parsed.Value);
        benchmark::DoNotOptimize(world.get());
        // reset destroys the tree only if this is the last reference to it, so no other owner may
        // be kept in this loop. The document is still whole at this point and is timed on its own
        // next.
        pair.today += Timed([&] { world.reset(); });
        pair.baseline += Timed([&] { parsed.Value.reset(); });
        benchmark::ClobberMemory();
    }
    pair.Report(state, 1e6);
}

// ---------------------------------------------------------------------------
// Saving

class BenchSave : public VoPlayerData {
public:
    explicit BenchSave(const std::string& playerId)
        : VoPlayerData(playerId, VoValidityChecks::Optional, PlayerDataFolderName) {}

    // The names are the keys of the object SaveFile decodes. Levels gives the save its bulk, while
    // Coins is the small value changed to make the next save necessary.
    VO_FIELD(VoInt, Coins, 0);
    VO_FIELD(VoList<BenchLevel>, Levels);
};

// Drops every message, so that writing log output neither adds to the timed saves nor mixes with
// the printed table.
class NullLogSink : public platform::LogSink {
public:
    void Write(platform::LogLevel, const std::string&, const std::string&, const platform::EngineObject*) override {}
};

// About 1 MB of compact text.
constexpr int kSaveLevels = 4300;

// What a save does to the disk, and nothing more: the bytes written to a
// temporary, flushed, renamed over the file, and the folder flushed so that
// the rename is on storage too (the save flushes its folder as well).
bool WriteFlushRename(const std::string& folder, const std::string& path, const std::string& bytes) {
    // The temporary lies in the target's folder because rename replaces a file in one step only
    // within a single file system.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // A write that takes fewer bytes than asked counts as a failure and is not continued. The
    // flush comes before the rename, so the final name does not come to stand for data that has
    // yet to reach storage.
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    // close stands on the left of && so that it runs even when ok is already false; the other way
    // round, a failed write would leak the descriptor. The last line of the function does the
    // same.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) return false;
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return false;
    ok = ::fsync(folderFd) == 0;
    return ::close(folderFd) == 0 && ok;
}

void SaveFile(benchmark::State& state) {
    // The process id keeps runs that go on at the same time out of each other's folder, which is
    // removed whole at the end.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("quorv-bench-" + std::to_string(::getpid()));
    platform::ApplicationSettings settings;
    settings.rootFolder = root.string();
    platform::Application::Configure(settings);
    // SetSink hands back the sink it replaces, which is put back once the measuring is over.
    auto previousSink = platform::PlatformLog::SetSink(std::make_shared<NullLogSink>());
    {
        // The block around this ends the save's life before the former sink returns and the folder
        // is deleted.
        auto save = std::make_shared<BenchSave>("bench");
        save->Decode(boost::json::object{{"Coins", 1}, {"Levels", bench::MakeLevelNodes(kSaveLevels)}},
                     VoValueSource::AppBundle);
        // Both of these saves happen before any timing, and the file they leave is the one read
        // below.
        save->SaveIfDirty();
        save->Coins->SetValue(2);
        save->SaveIfDirty();
        // The bytes the save writes: the byte-order mark and the compact text.
        std::string bytes;
        {
            std::FILE* file = std::fopen(save->MainPath().GetPath().c_str(), "rb");
            if (file != nullptr) {
                char buffer[65536];
                // Only the n bytes just read are appended, and a read of 0 ends the loop. A file
                // of 150,000 bytes arrives as 65,536, 65,536 and 18,928.
                for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
                std::fclose(file);
            }
        }
        // Beside the save, in its folder.
        const std::filesystem::path plainFolder = std::filesystem::path(save->MainPath().GetPath()).parent_path();
        const std::string plainPath = (plainFolder / "plain.bin").string();
        Pair pair;
        Clock::duration encode{};
        Clock::duration persist{};
        int value = 2;
        for (auto _ : state) {
            // Coins was last set to 2, so the first iteration sets 3 and each later one a new
            // number. Setting an unchanged value might leave nothing to save, and a SaveIfDirty
            // that returns false is reported as an error.
            save->Coins->SetValue(++value);
            bool saved = false;
            pair.today += Timed([&] { saved = save->SaveIfDirty(); });
            bool written = false;
            pair.baseline += Timed([&] { written = WriteFlushRename(plainFolder.string(), plainPath, bytes); });
            if (!saved || !written) state.SkipWithError("a save did not happen");
            // Where a save's time goes, for the notes: its two walks alone.
            std::string text;
            // These two walks are run again on their own after the save and are not part of its
            // time. They show how much of it they account for, and nothing is subtracted.
            encode += Timed([&] { text = save->ToJsonString(0, VoValueSource::Any); });
            benchmark::DoNotOptimize(text.data());
            persist += Timed([&] { save->SetDidPersistData(VoValueSource::AppBundle); });
        }
        pair.Report(state, 1e6);
        state.counters["encode_ms"] = Nanoseconds(encode) / 1e6 / static_cast<double>(state.iterations());
        state.counters["persist_ms"] = Nanoseconds(persist) / 1e6 / static_cast<double>(state.iterations());
        state.counters["save_MB"] = static_cast<double>(bytes.size()) / 1e6;
    }
    platform::PlatformLog::SetSink(previousSink);
    // With an error code, remove_all reports failure without throwing, so a folder that cannot be
    // removed does not end the run.
    std::error_code error;
    std::filesystem::remove_all(root, error);
}

// ---------------------------------------------------------------------------
// Object pool

struct PlainItem {
    int value = 0;
};

void PlainPool(benchmark::State& state) {
    constexpr int kSize = 1000;
    constexpr int kBatch = 1000;
    VoObjectPool<PlainItem> pool(kSize);
    std::vector<PlainItem*> held;
    // Takes 1,000 items out at once and then returns them all, so first-use costs fall before the
    // timing. The timed loop holds one item at a time.
    for (int i = 0; i < kSize; ++i) held.push_back(pool.Get());
    for (PlainItem* item : held) pool.Put(item);
    Pair pair;
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = gAllocations;
        pair.today += Timed([&] {
            for (int i = 0; i < kBatch; ++i) {
                PlainItem* item = pool.Get();
                benchmark::DoNotOptimize(item);
                pool.Put(item);
            }
        });
        allocations += gAllocations - before;
        pair.baseline += Timed([&] {
            for (int i = 0; i < kBatch; ++i) {
                PlainItem* item = new PlainItem();
                // C++ allows a compiler to drop a new and delete pair whose pointer is never used;
                // this keeps the pair, and the baseline, in place.
                benchmark::DoNotOptimize(item);
                delete item;
            }
        });
    }
    pair.Report(state, kBatch);
    // Each Get is matched by one Put, so this divides by the number of returns: 20 allocations
    // over 10 iterations of 1,000 give 0.002.
    state.counters["allocations_per_return"] =
        static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kBatch);
}

// The function names given here become the keys of the reporter's maps and must equal the names in
// PrintTable's rows. Unit changes only the console's time columns, not the counters.
BENCHMARK(LoopStep)->Repetitions(5);
BENCHMARK(ParseAndDecode)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeToText)->Repetitions(5)->Unit(benchmark::kMillisecond);
// One iteration per round is enough, since this row reads byte counts and keeps only the last
// ones.
BENCHMARK(TreeMemory)->Repetitions(5)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DestroyTree)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFile)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPool)->Repetitions(5);

// ---------------------------------------------------------------------------
// The table

// Shows the usual output and keeps every round's counters by benchmark.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred) continue;
            // The bare function name, without suffixes such as the repetition count, so that it
            // matches the names in the rows.
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                // The library also reports aggregates such as the mean and the deviation under the
                // same name; without this test they would overwrite the median.
                if (run.aggregate_name != "median") continue;
                for (const auto& [counter, value] : run.counters) _medians[name][counter] = value.value;
            } else {
                for (const auto& [counter, value] : run.counters) _rounds[name][counter].push_back(value.value);
            }
        }
    }

    // The median of a counter over the rounds, or -1 when it is missing.
    double Median(const std::string& benchmark, const std::string& counter) const {
        // The library's own median is preferred; the rounds kept by ReportRuns serve when it
        // reported none.
        if (auto aggregate = _medians.find(benchmark); aggregate != _medians.end()) {
            if (auto value = aggregate->second.find(counter); value != aggregate->second.end()) return value->second;
        }
        auto found = _rounds.find(benchmark);
        if (found == _rounds.end()) return -1;
        auto values = found->second.find(counter);
        if (values == found->second.end() || values->second.empty()) return -1;
        std::vector<double> sorted = values->second;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        // Three rounds 3, 1, 2 sort to 1, 2, 3 and give element 1, which is 2. Four rounds 1, 2,
        // 3, 4 give (2 + 3) / 2 = 2.5.
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }

private:
    std::map<std::string, std::map<std::string, std::vector<double>>> _rounds;
    std::map<std::string, std::map<std::string, double>> _medians;
};

struct Row {
    const char* benchmark;
    const char* measure;
    const char* baseline;
    const char* unit;
    // The highest ratio of today to baseline that still counts as met.
    double goal;
};

void PrintTable(const TableReporter& reporter) {
    const Row rows[] = {
        {"LoopStep", "loop step, 10,000 live loops", "body call + release of its instruction", "ns", 2.0},
        {"ParseAndDecode", "parse + decode of records", "the game's JSON parse", "ms", 3.0},
        {"TreeToText", "value tree to JSON text", "JSON library's serializer", "ms", 2.0},
        {"TreeMemory", "memory of a decoded tree", "JSON library's document", "MB", 2.0},
        {"DestroyTree", "destroying a decoded tree", "destroying the document", "ms", 1.5},
        {"SaveFile", "encode + atomic write of a save", "same bytes written, flushed, renamed", "ms", 3.0},
        {"PlainPool", "pool Get+Put, type without the mark", "new + delete", "ns", 1.0},
    };
    std::printf("\n%-38s %12s   %-38s %12s %8s %6s  %s\n", "measure", "today", "baseline", "", "ratio", "goal", "met");
    for (const Row& row : rows) {
        const double today = reporter.Median(row.benchmark, "today");
        const double baseline = reporter.Median(row.benchmark, "baseline");
        // Catches the -1 of a missing counter on either side, and a baseline of zero, which could
        // not be divided by. A today of zero is allowed and gives a ratio of 0.
        if (today < 0 || baseline <= 0) {
            std::printf("%-38s %12s   (no figures)\n", row.measure, "-");
            continue;
        }
        // A ratio of two medians, not the median of the rounds' ratios. Medians of 30 and 20 give
        // 1.50x, which meets a goal of 2.0; a ratio equal to its goal is met too.
        const double ratio = today / baseline;
        std::printf("%-38s %9.2f %-2s   %-38s %9.2f %-2s %7.2fx %5.1fx  %s\n", row.measure, today, row.unit,
                    row.baseline, baseline, row.unit, ratio, row.goal, ratio <= row.goal ? "yes" : "no");
    }
    // The lines from here on print Median's result as it is, so a benchmark left out by a filter
    // shows as -1.
    std::printf("\nrecords: %.2f MB of text (%d levels); save: %.2f MB\n", reporter.Median("ParseAndDecode", "text_MB"),
                kWorldLevels, reporter.Median("SaveFile", "save_MB"));
    std::printf("a save's walks alone: encode %.2f ms, marking persisted %.2f ms\n",
                reporter.Median("SaveFile", "encode_ms"), reporter.Median("SaveFile", "persist_ms"));
    std::printf("former loop-step baseline (copies of one body, one instruction taken over and over): %.2f ns\n",
                reporter.Median("LoopStep", "one_instruction"));
    std::printf("allocations per loop frame: %.2f; allocations per pool return: %.3f\n",
                reporter.Median("LoopStep", "allocations_per_frame"),
                reporter.Median("PlainPool", "allocations_per_return"));
}

}  // namespace

// Initialize takes the library's flags out of the arguments, and whatever remains ends the program
// with 1. The table comes last because the reporter is filled during the run. A missed goal shows
// only in the table; the exit code stays 0.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintTable(reporter);
    return 0;
}
