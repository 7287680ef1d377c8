// The whole shipped content set decoded from text into its records, beside
// the JSON library's raw parse of the same bytes: the ratio of the two is
// the cost of the value tree over the library's own document.

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/config/appconfig/VoGameScreenConfig.h"
#include "engine/config/appconfig/VoRefreshRate.h"
#include "engine/config/values/VoJsonDom.h"
#include "game/config/KoConfigFriendData.h"
#include "game/config/KoConfigNewsPost.h"
#include "game/config/KoConfigRelicData.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoGameTypes.h"
#include "platform/engine/PackagedContent.h"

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
    std::string text;
    Maker make;
};

const std::vector<ContentFile>& ShippedContent() {
    static const std::vector<ContentFile> files = [] {
        KoRegisterGameTypes();
        std::vector<ContentFile> loaded;
        const std::filesystem::path root = platform::PackagedContent::GetStreamingAssetsRoot() / "Config";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".voconfig") continue;
            Maker make = MakerFor(std::filesystem::relative(entry.path(), root));
            if (!make) continue;  // the engine's own start-up files
            std::ifstream in(entry.path(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
            loaded.push_back({std::move(text), std::move(make)});
        }
        return loaded;
    }();
    return files;
}

int64_t TotalBytes(const std::vector<ContentFile>& files) {
    int64_t bytes = 0;
    for (const ContentFile& file : files) bytes += static_cast<int64_t>(file.text.size());
    return bytes;
}

void BM_RawParseOfShippedContent(benchmark::State& state) {
    const std::vector<ContentFile>& files = ShippedContent();
    for (auto _ : state) {
        for (const ContentFile& file : files) benchmark::DoNotOptimize(boost::json::parse(file.text));
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes(files));
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_RawParseOfShippedContent);

void BM_DecodeShippedContent(benchmark::State& state) {
    const std::vector<ContentFile>& files = ShippedContent();
    for (auto _ : state) {
        for (const ContentFile& file : files) {
            std::shared_ptr<VoValue> record = file.make();
            record->Decode(boost::json::parse(file.text), VoValueSource::AppBundle);
            benchmark::DoNotOptimize(record);
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes(files));
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_DecodeShippedContent);

// One shipped level: the JSON library's parse of its bytes (the baseline),
// beside the parse and decode into its record. The counters say what the
// record holds: every value of its tree, those the file set, and the rest
// (defaults built for content the file does not hold).
const std::string& Level1Text() {
    static const std::string text = [] {
        KoRegisterGameTypes();
        std::ifstream in(platform::PackagedContent::GetStreamingAssetsRoot() / "Config/Puzzles/Level1.voconfig",
                         std::ios::binary);
        std::string read((std::istreambuf_iterator<char>(in)), {});
        if (read.rfind("\xEF\xBB\xBF", 0) == 0) read.erase(0, 3);
        return read;
    }();
    return text;
}

void BM_Level1RawParse(benchmark::State& state) {
    const std::string& text = Level1Text();
    for (auto _ : state) benchmark::DoNotOptimize(boost::json::parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Level1RawParse);

void BM_Level1Decode(benchmark::State& state) {
    const std::string& text = Level1Text();
    for (auto _ : state) {
        auto level = std::make_shared<KoConfigLevel>();
        level->Decode(boost::json::parse(text), VoValueSource::AppBundle);
        benchmark::DoNotOptimize(level);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    auto level = std::make_shared<KoConfigLevel>();
    level->Decode(boost::json::parse(text), VoValueSource::AppBundle);
    int values = 0;
    int fromFile = 0;
    level->IterateValues([&](VoValue* value) {
        if (value == nullptr) return true;
        ++values;
        if (value->IsFromSource(VoValueSource::AppBundle)) ++fromFile;
        return true;
    });
    state.counters["values"] = values;
    state.counters["fromFile"] = fromFile;
    state.counters["defaults"] = values - fromFile;
}
BENCHMARK(BM_Level1Decode);

}  // namespace
