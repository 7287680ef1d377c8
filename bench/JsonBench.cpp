// Parse-only throughput of a config-like document of a few megabytes, beside
// the JSON library's own parse of the same text.

#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/config/values/VoJsonDom.h"

namespace {

// Records with scalars, a nested object and lists, as the config files hold.
std::string MakeConfigText(int records) {
    // Nothing here is random, so the same record count gives the same text on each run.
    boost::json::object root;
    root["version"] = 3;
    boost::json::array items;
    for (int i = 0; i < records; ++i) {
        boost::json::object record;
        record["id"] = "item_" + std::to_string(i) + "_5f3c9a1e2b7d4c6f8a0b1c2d3e4f5a6b";
        record["enabled"] = i % 3 != 0;
        // Adding 0.1 gives fractional values, such as 0.225 for record 1, so the parsers must
        // convert real decimals and not just integers.
        record["weight"] = i * 0.125 + 0.1;
        record["count"] = i * 17;
        record["start"] = "2019-03-04T05:06:07.0000000Z";
        record["duration"] = "1.02:03:04";
        boost::json::array tags;
        // Tag numbers wrap at 50: record 48 gets tag48, tag49, tag0 and tag1.
        for (int t = 0; t < 4; ++t) tags.emplace_back("tag" + std::to_string((i + t) % 50));
        record["tags"] = std::move(tags);
        boost::json::array levels;
        // The lists run on from record to record: record 2 holds 16 to 23.
        for (int l = 0; l < 8; ++l) levels.emplace_back(i * 8 + l);
        record["levels"] = std::move(levels);
        boost::json::object reward;
        reward["type"] = "Coins";
        reward["amount"] = 100 + i % 400;
        reward["multiplier"] = 1.5;
        record["reward"] = std::move(reward);
        record["note"] = nullptr;
        items.emplace_back(std::move(record));
    }
    root["items"] = std::move(items);
    return VoJson::Write(root, VoJson::FileIndent);
}

// Our parse (correctly rounded doubles) beside the library's own parser on the
// same text, each timed in the same iteration.
void BM_ParseConfig(benchmark::State& state) {
    const std::string text = MakeConfigText(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{};
    Clock::duration library{};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        // Both results live until the end of the iteration, so neither measured span includes
        // freeing a parsed document.
        VoJsonParseResult result = VoJson::Parse(text);
        Clock::time_point middle = Clock::now();
        boost::json::value baseline = boost::json::parse(text);
        Clock::time_point end = Clock::now();
        // Checked after the last clock reading, so the test costs neither parser time. A failed
        // parse ends the loop before its times are added.
        if (!result.Ok()) {
            state.SkipWithError(result.Error.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.Value);
        benchmark::DoNotOptimize(baseline);
        ours += middle - start;
        library += end - middle;
        // Reports our parse alone as the iteration's time; the library's share reaches the output
        // only through the counters below.
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    const double iterations = static_cast<double>(state.iterations());
    const double oursMs = std::chrono::duration<double, std::milli>(ours).count() / iterations;
    const double libraryMs = std::chrono::duration<double, std::milli>(library).count() / iterations;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["doc_MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    state.counters["ours_ms"] = oursMs;
    state.counters["library_ms"] = libraryMs;
    // Above 1 our parser is slower: 30 ms against 20 ms gives 1.5.
    state.counters["ratio"] = libraryMs > 0 ? oursMs / libraryMs : 0;
}

}  // namespace

// The arguments are record counts. UseManualTime makes the benchmark use the times set in the
// loop; without it, the library's parse would count towards the reported time too.
BENCHMARK(BM_ParseConfig)->Arg(4000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
