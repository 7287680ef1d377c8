// The shipped content decoded from text into its records, each figure beside
// the JSON library's parse of the same bytes measured in the same iteration:
// time, heap allocations and live memory, and the ratio of the two. The
// level rows add what a level's tree holds: the values built, those the file
// set, the defaults built beside them, and the fields left unbuilt.
//
// Allocations and live bytes are counted by replacing the global operator
// new and delete; live bytes are the usable sizes of the blocks handed out
// and not yet freed, counted only while the memory part of a row runs.

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/config/appconfig/VoGameScreenConfig.h"
#include "engine/config/appconfig/VoRefreshRate.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoJsonDom.h"
#include "game/config/KoConfigFriendData.h"
#include "game/config/KoConfigNewsPost.h"
#include "game/config/KoConfigRelicData.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoGameTypes.h"
#include "platform/engine/PackagedContent.h"

// ---------------------------------------------------------------------------
// Counting allocator

namespace {

std::size_t gAllocations = 0;
std::ptrdiff_t gLiveBytes = 0;
bool gCountBytes = false;

}  // namespace

void* Allocate(std::size_t size) {
    ++gAllocations;
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    if (gCountBytes) gLiveBytes += static_cast<std::ptrdiff_t>(malloc_usable_size(block));
    return block;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    ++gAllocations;
    void* block = nullptr;
    const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    if (posix_memalign(&block, align, size == 0 ? 1 : size) != 0) throw std::bad_alloc();
    if (gCountBytes) gLiveBytes += static_cast<std::ptrdiff_t>(malloc_usable_size(block));
    return block;
}

void Free(void* block) {
    if (block == nullptr) return;
    if (gCountBytes) gLiveBytes -= static_cast<std::ptrdiff_t>(malloc_usable_size(block));
    std::free(block);
}

#include "bench/ReplacedGlobalNew.h"

namespace {

using Maker = std::function<std::shared_ptr<VoValue>()>;

template <class T>
Maker Make() {
    return [] { return std::make_shared<T>(); };
}

// The record type of a shipped file, by its folder or its name.
Maker MakerFor(const std::filesystem::path& relative) {
    static const std::map<std::string, Maker> byFolder = {
        {"Puzzles", Make<KoConfigLevel>()},
        {"Products", Make<KoProduct>()},
        {"Screens", Make<VoGameScreenConfig>()},
        {"Newsfeed", Make<KoConfigNewsfeedPost>()},
        {"DayRewards", Make<KoConfigDayCompleteReward>()},
        {"NewsPosts", Make<KoConfigNewsPost>()},
        {"Relics", Make<KoConfigRelicData>()},
        {"Friends", Make<KoConfigFriendData>()},
        {"Promos", Make<KoConfigPromoURI>()},
        {"RefreshRates", Make<VoRefreshRate>()},
    };
    static const std::map<std::string, Maker> byName = {
        {"PelloraConfig", Make<KoGameConfig>()},
        {"PelloraScreens", Make<KoScreens>()},
        {"DialogScenes", Make<KoDialogScenes>()},
        {"ServerSettingsConfig", Make<KoServerSettingsConfig>()},
        {"LockedContent", Make<KoServerLockedContent>()},
        {"LocalNotifications", Make<KoLocalNotifications>()},
        {"GameEvents", Make<KoConfigGameEvents>()},
        {"PlacementButtons", Make<KoConfigPlacementButtons>()},
        {"NewsPanelSettings", Make<KoConfigNewsPanel>()},
        {"AuthOffer", Make<KoConfigAuthOffer>()},
        {"CollectableRelics", Make<KoConfigCollectableRelics>()},
        {"CollectableFriends", Make<KoConfigCollectableFriends>()},
        {"BannedWords", Make<KoBannedWords>()},
        {"ConvoReactions", Make<KoConfigConvoReactions>()},
        {"LoadingTips", Make<KoLoadingTipsConfig>()},
        {"StarCostOverrides", Make<KoStarCostOverrides>()},
        {"ErrorStrings", [] { return std::make_shared<KoErrorStringConfig>(VoValidityChecks::Default); }},
    };
    const std::string folder = relative.parent_path().filename().string();
    if (auto found = byFolder.find(folder); found != byFolder.end()) return found->second;
    if (auto found = byName.find(relative.stem().string()); found != byName.end()) return found->second;
    return nullptr;
}

struct ContentFile {
    std::string name;
    std::string text;
    Maker make;
};

std::string ReadContent(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text;
}

const std::filesystem::path& ConfigRoot() {
    static const std::filesystem::path root = platform::PackagedContent::GetStreamingAssetsRoot() / "Config";
    return root;
}

// Every shipped file the game reads as a record, in a fixed order.
const std::vector<ContentFile>& ShippedContent() {
    static const std::vector<ContentFile> files = [] {
        KoRegisterGameTypes();
        std::vector<std::filesystem::path> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(ConfigRoot())) {
            if (entry.is_regular_file() && entry.path().extension() == ".voconfig") paths.push_back(entry.path());
        }
        std::sort(paths.begin(), paths.end());
        std::vector<ContentFile> loaded;
        for (const auto& path : paths) {
            Maker make = MakerFor(std::filesystem::relative(path, ConfigRoot()));
            if (!make) continue;  // the engine's own start-up files
            loaded.push_back({path.stem().string(), ReadContent(path), std::move(make)});
        }
        return loaded;
    }();
    return files;
}

const std::vector<ContentFile>& ShippedLevels() {
    static const std::vector<ContentFile> levels = [] {
        std::vector<ContentFile> found;
        for (const ContentFile& file : ShippedContent()) {
            if (file.name.rfind("Level", 0) == 0) found.push_back(file);
        }
        return found;
    }();
    return levels;
}

template <class F>
double Seconds(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One row: the files parsed (the baseline) beside parsed and decoded, timed
// in the same iteration, then once more for allocations and live memory.
void ParseAndDecodeRow(benchmark::State& state, const std::vector<ContentFile>& files) {
    double baseline = 0;
    double today = 0;
    for (auto _ : state) {
        baseline += Seconds([&] {
            for (const ContentFile& file : files) benchmark::DoNotOptimize(boost::json::parse(file.text));
        });
        std::vector<std::shared_ptr<VoValue>> records;
        records.reserve(files.size());
        today += Seconds([&] {
            for (const ContentFile& file : files) {
                std::shared_ptr<VoValue> record = file.make();
                record->Decode(boost::json::parse(file.text), VoValueSource::AppBundle);
                records.push_back(std::move(record));
            }
        });
        benchmark::DoNotOptimize(records.data());
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["baseline_us"] = baseline / iterations * 1e6;
    state.counters["today_us"] = today / iterations * 1e6;
    state.counters["ratio"] = today / baseline;

    // Allocations: the parse alone, then the parse and the decode.
    std::size_t before = gAllocations;
    for (const ContentFile& file : files) benchmark::DoNotOptimize(boost::json::parse(file.text));
    const std::size_t parseAllocations = gAllocations - before;
    before = gAllocations;
    int failedFiles = 0;
    for (const ContentFile& file : files) {
        std::shared_ptr<VoValue> record = file.make();
        record->Decode(boost::json::parse(file.text), VoValueSource::AppBundle);
        // A decode that gave up early would time as a fast one.
        if (record->MayHoldDecodeFailure()) ++failedFiles;
    }
    const std::size_t decodeAllocations = gAllocations - before - parseAllocations;
    state.counters["allocs_parse"] = static_cast<double>(parseAllocations);
    state.counters["allocs_decode"] = static_cast<double>(decodeAllocations);
    state.counters["failed_files"] = failedFiles;
    if (failedFiles != 0) state.SkipWithError("a shipped file failed to decode");

    // Memory: the documents kept, beside the records decoded from them.
    std::vector<boost::json::value> documents;
    std::vector<std::shared_ptr<VoValue>> records;
    documents.reserve(files.size());
    records.reserve(files.size());
    gCountBytes = true;
    const std::ptrdiff_t start = gLiveBytes;
    for (const ContentFile& file : files) documents.push_back(boost::json::parse(file.text));
    const std::ptrdiff_t parsed = gLiveBytes;
    for (size_t i = 0; i < files.size(); ++i) {
        records.push_back(files[i].make());
        records.back()->Decode(documents[i], VoValueSource::AppBundle);
    }
    const std::ptrdiff_t decoded = gLiveBytes;
    gCountBytes = false;
    state.counters["document_kB"] = static_cast<double>(parsed - start) / 1e3;
    state.counters["records_kB"] = static_cast<double>(decoded - parsed) / 1e3;
    state.counters["memory_ratio"] = static_cast<double>(decoded - parsed) / static_cast<double>(parsed - start);
}

void BM_ShippedContent(benchmark::State& state) {
    ParseAndDecodeRow(state, ShippedContent());
    double bytes = 0;
    for (const ContentFile& file : ShippedContent()) bytes += static_cast<double>(file.text.size());
    state.counters["files"] = static_cast<double>(ShippedContent().size());
    state.counters["text_kB"] = bytes / 1e3;
}
BENCHMARK(BM_ShippedContent)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_Level1(benchmark::State& state) {
    static const std::vector<ContentFile> level1 = [] {
        for (const ContentFile& file : ShippedLevels()) {
            if (file.name == "Level1") return std::vector<ContentFile>{file};
        }
        return std::vector<ContentFile>{};
    }();
    if (level1.empty()) {
        state.SkipWithError("Level1 is not shipped");
        return;
    }
    ParseAndDecodeRow(state, level1);
}
BENCHMARK(BM_Level1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// What each shipped level decodes to: the values the decode built, those
// the file set, the defaults built beside them, and the values of the tree
// reached whole (a walk builds the fields that wait), whose difference is the
// defaults no longer built.
void BM_ValuesPerLevel(benchmark::State& state) {
    for (auto _ : state) {
        for (const ContentFile& level : ShippedLevels()) {
            std::shared_ptr<VoValue> record = level.make();
            record->Decode(boost::json::parse(level.text), VoValueSource::AppBundle);
            int built = 0;
            int fromFile = 0;
            VoForEachBuiltValue(*record, [&](VoValue& value) {
                ++built;
                if (value.IsFromSource(VoValueSource::AppBundle)) ++fromFile;
            });
            int whole = 0;
            record->AsContainer().IterateValues([&](VoValue* value) {
                if (value != nullptr) ++whole;
                return true;
            });
            state.counters[level.name + "_built"] = built;
            state.counters[level.name + "_defaults_built"] = built - fromFile;
            state.counters[level.name + "_whole"] = whole;
            state.counters[level.name + "_not_built"] = whole - built;
        }
    }
}
BENCHMARK(BM_ValuesPerLevel)->Iterations(1);

}  // namespace
