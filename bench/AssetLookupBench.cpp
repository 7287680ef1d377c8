// Decoding the asset lookup table: the table has one key per GUID, so its
// load must stay linear in the number of entries. Loads 5,000 and 50,000
// entries and prints the time per entry of both and their ratio (about 10
// for linear time).

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/config/files/VoAssetDatabaseLookupTable.h"

namespace {

std::string MakeTableText(int entries) {
    std::string text = "{\"LookupTable\":{";
    for (int i = 0; i < entries; ++i) {
        if (i > 0) text += ',';
        char guid[33];
        std::snprintf(guid, sizeof guid, "%08x%08x%08x%08x", i, i * 7919, i ^ 0x5bd1e995, i * 31);
        text += '"';
        text += guid;
        text += "\":";
        text += i % 4 == 0 ? "\"sounds:Assets/Audio/Sound" + std::to_string(i) + ".wav\""
                           : "\"Assets/StreamingAssets/Config/Folder" + std::to_string(i % 50) + "/File" +
                                 std::to_string(i) + ".voconfig\"";
    }
    text += "},\"ConfigSingletons\":{},\"KeyedAssets\":{\"Main\":\"00000000000000005bd1e99500000000\"}}";
    return text;
}

double LoadSeconds(const std::string& text) {
    auto table = std::make_shared<VoAssetDatabaseLookupTable>();
    const auto start = std::chrono::steady_clock::now();
    table->DecodeJson(text, VoValueSource::AppBundle);
    const auto stop = std::chrono::steady_clock::now();
    if (table->DecodeException() != nullptr || !table->FileNameToGuid("File1")) std::abort();
    return std::chrono::duration<double>(stop - start).count();
}

void BM_LoadLookupTable(benchmark::State& state) {
    const std::string text = MakeTableText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_shared<VoAssetDatabaseLookupTable>();
        state.ResumeTiming();
        table->DecodeJson(text, VoValueSource::AppBundle);
        benchmark::DoNotOptimize(table.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadLookupTable)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Best of a few loads, so that one slow run does not skew the ratio.
double BestLoadSeconds(int entries) {
    const std::string text = MakeTableText(entries);
    double best = 1e9;
    for (int run = 0; run < 5; ++run) best = std::min(best, LoadSeconds(text));
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double small = BestLoadSeconds(5000);
    const double large = BestLoadSeconds(50000);
    std::printf("lookup table 5000 entries: %.2f ms\n", small * 1e3);
    std::printf("lookup table 50000 entries: %.2f ms\n", large * 1e3);
    std::printf("ratio 50000/5000: %.2f (10 is linear)\n", large / small);
    benchmark::Shutdown();
    return 0;
}
