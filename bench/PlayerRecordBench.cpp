// Encoding and saving the save record of a player with 500 completed levels
// (a task per level, level plays, event states) beside a raw write of the
// same bytes through the same atomic replace (write, flush, rename, flush
// the folder). Both run in each iteration; the counters give the time of
// each and their ratio, so the save's own cost shows apart from the disk's.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/config/values/VoJsonDom.h"
#include "engine/core/app/VoPlayerManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/config/KoGameTypes.h"
#include "platform/engine/Application.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/PlatformLog.h"

namespace {

class NullLogSink : public platform::LogSink {
public:
    void Write(platform::LogLevel, const std::string&, const std::string&, const platform::EngineObject*) override {}
};

std::shared_ptr<KoPlayerData> PlayerWith500Levels() {
    auto data = std::make_shared<KoPlayerData>("bench");
    data->PuzzlesCompleted->SetValue(500);
    for (int i = 0; i < 500; ++i) {
        data->UpdateTaskState("task_" + std::to_string(i), "Complete");
        data->AddRelicToCollected("relic_" + std::to_string(i % 60), true);
        data->LevelPlays->SetInt("starts", i + 1);
    }
    for (int i = 0; i < 12; ++i) {
        data->EventState->Set("event_" + std::to_string(i), std::make_shared<KoPlayerData::KoEventState>(),
                              VoValueSource::UnsavedChanges, true);
    }
    return data;
}

double Seconds(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

void BM_SaveRecordBesideRawWrite(benchmark::State& state) {
    KoRegisterGameTypes();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("quorv-bench-record-" + std::to_string(::getpid()));
    platform::ApplicationSettings settings;
    settings.rootFolder = root.string();
    platform::Application::Configure(settings);
    auto previousSink = platform::PlatformLog::SetSink(std::make_shared<NullLogSink>());
    {
        std::shared_ptr<KoPlayerData> data = PlayerWith500Levels();
        data->SaveIfDirty();
        const std::filesystem::path saved = data->MainPath().GetPath();
        const std::filesystem::path raw = saved.parent_path() / "raw.voconfig";
        double saveSeconds = 0;
        double rawSeconds = 0;
        std::string bytes;
        int gold = 0;
        for (auto _ : state) {
            data->SetGold(++gold % 2 == 0 ? 1000 : 1001);
            const auto start = std::chrono::steady_clock::now();
            data->SaveIfDirty();
            const auto saveEnd = std::chrono::steady_clock::now();
            // The same bytes, read outside the timed parts.
            std::ifstream in(saved, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
            const auto rawStart = std::chrono::steady_clock::now();
            platform::AtomicFile::Write(raw, bytes);
            const auto rawEnd = std::chrono::steady_clock::now();
            saveSeconds += Seconds(saveEnd - start);
            rawSeconds += Seconds(rawEnd - rawStart);
            state.SetIterationTime(Seconds(saveEnd - start) + Seconds(rawEnd - rawStart));
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["save_us"] = saveSeconds / n * 1e6;
        state.counters["raw_write_us"] = rawSeconds / n * 1e6;
        state.counters["ratio"] = rawSeconds > 0 ? saveSeconds / rawSeconds : 0;
        state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1024.0;
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    }
    platform::PlatformLog::SetSink(previousSink);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_SaveRecordBesideRawWrite)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Encoding alone (what the save spends before the disk), beside nothing:
// the text of the same record, built in memory.
void BM_EncodeRecord(benchmark::State& state) {
    KoRegisterGameTypes();
    auto previousSink = platform::PlatformLog::SetSink(std::make_shared<NullLogSink>());
    {
        std::shared_ptr<KoPlayerData> data = PlayerWith500Levels();
        for (auto _ : state) benchmark::DoNotOptimize(data->Encode(VoValueSource::Any));
    }
    platform::PlatformLog::SetSink(previousSink);
}
BENCHMARK(BM_EncodeRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
