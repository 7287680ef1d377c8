// Decoding and encoding a large generated record tree, next to the raw parse
// of the same text. Throughput counts the bytes of the JSON text.

#include "engine/config/VoDictionary.h"
#include "engine/config/VoJsonDom.h"
#include "engine/config/VoList.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonValue.h"
#include "engine/config/values/VoString.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

class BenchReward : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Gold, 0, VoValidityChecks::Positive);
    VO_FIELD(VoString, ItemId);
};

class BenchGoal : public VoDictionary<> {
public:
    VO_FIELD(VoString, Piece);
    VO_FIELD(VoInt, Count, 1, VoValidityChecks::Positive);
};

class BenchLevel : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Id);
    VO_FIELD(VoString, Name);
    VO_FIELD(VoFloat, Difficulty, 1.0f);
    VO_FIELD(VoBool, Hard, false);
    VO_FIELD(VoInt, Moves, 20, VoValidityChecks::Positive);
    VO_FIELD(VoList<VoString>, Tags);
    VO_FIELD(VoList<BenchGoal>, Goals);
    VO_FIELD(BenchReward, Reward);
};

class BenchWorld : public VoDictionary<> {
public:
    VO_FIELD(VoString, Title);
    VO_FIELD(VoList<BenchLevel>, Levels);
};

// A level carrying free-form data, as server replies and patch contents do.
class BenchDataLevel : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Id);
    VO_FIELD(VoJsonValue, Data);
};

class BenchDataWorld : public VoDictionary<> {
public:
    VO_FIELD(VoList<BenchDataLevel>, Levels);
};

std::string MakeDataWorldText(int levelCount) {
    boost::json::array levels;
    for (int i = 0; i < levelCount; ++i) {
        boost::json::array cells;
        for (int c = 0; c < 16; ++c) cells.push_back(boost::json::object{{"Piece", "Gem" + std::to_string(c % 5)}, {"Hits", c % 3}});
        levels.push_back(boost::json::object{{"Id", i}, {"Data", boost::json::object{{"Cells", std::move(cells)}, {"Note", "board"}}}});
    }
    return VoJson::Write(boost::json::value(boost::json::object{{"Levels", std::move(levels)}}));
}

std::shared_ptr<BenchDataWorld> DecodedDataWorld(const std::string& text) {
    auto world = std::make_shared<BenchDataWorld>();
    world->Decode(*VoJson::Parse(text).Value, VoValueSource::AppBundle);
    return world;
}

// Text through a document built by Encode, which copies every free-form node.
void BM_DataEncodeThroughDocument(benchmark::State& state) {
    const std::string text = MakeDataWorldText(static_cast<int>(state.range(0)));
    auto world = DecodedDataWorld(text);
    for (auto _ : state) {
        std::optional<boost::json::value> node = world->Encode(VoValueSource::Any);
        std::string written = VoJson::Write(*node, 0);
        if (written.size() != text.size()) state.SkipWithError("round trip changed the text");
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Text written straight from the tree: the free-form nodes in place.
void BM_DataEncodeToText(benchmark::State& state) {
    const std::string text = MakeDataWorldText(static_cast<int>(state.range(0)));
    auto world = DecodedDataWorld(text);
    for (auto _ : state) {
        std::string written = world->ToJsonString(0, VoValueSource::Any);
        if (written.size() != text.size()) state.SkipWithError("round trip changed the text");
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

std::string MakeWorldText(int levelCount) {
    boost::json::array levels;
    for (int i = 0; i < levelCount; ++i) {
        boost::json::object level;
        level["Id"] = i;
        level["Name"] = "Level" + std::to_string(i);
        level["Difficulty"] = 1.0 + (i % 7) * 0.25;
        level["Hard"] = i % 5 == 0;
        level["Moves"] = 15 + i % 20;
        level["Tags"] = boost::json::array{"main", i % 2 == 0 ? "even" : "odd"};
        boost::json::array goals;
        for (int g = 0; g < 3; ++g) goals.push_back(boost::json::object{{"Piece", "Gem" + std::to_string(g)}, {"Count", 10 + g}});
        level["Goals"] = std::move(goals);
        level["Reward"] = boost::json::object{{"Gold", 50 + i % 10}, {"ItemId", "chest"}};
        levels.push_back(std::move(level));
    }
    boost::json::object world;
    world["Title"] = "Bench world";
    world["Levels"] = std::move(levels);
    return VoJson::Write(boost::json::value(std::move(world)));
}

const std::string& WorldText(int levelCount) {
    static std::string text;
    static int madeFor = -1;
    if (madeFor != levelCount) {
        text = MakeWorldText(levelCount);
        madeFor = levelCount;
    }
    return text;
}

void BM_RawParse(benchmark::State& state) {
    const std::string& text = WorldText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        VoJsonParseResult result = VoJson::Parse(text);
        benchmark::DoNotOptimize(result.Value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_DecodeParsed(benchmark::State& state) {
    const std::string& text = WorldText(static_cast<int>(state.range(0)));
    VoJsonParseResult parsed = VoJson::Parse(text);
    for (auto _ : state) {
        auto world = std::make_shared<BenchWorld>();
        world->Decode(*parsed.Value, VoValueSource::AppBundle);
        if (world->DecodeException() != nullptr) state.SkipWithError(world->DecodeException()->message.c_str());
        benchmark::DoNotOptimize(world.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ParseAndDecode(benchmark::State& state) {
    const std::string& text = WorldText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        VoJsonParseResult parsed = VoJson::Parse(text);
        auto world = std::make_shared<BenchWorld>();
        world->Decode(*parsed.Value, VoValueSource::AppBundle);
        benchmark::DoNotOptimize(world.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_EncodeToNodes(benchmark::State& state) {
    const std::string& text = WorldText(static_cast<int>(state.range(0)));
    auto world = std::make_shared<BenchWorld>();
    world->Decode(*VoJson::Parse(text).Value, VoValueSource::AppBundle);
    for (auto _ : state) {
        std::optional<boost::json::value> node = world->Encode(VoValueSource::Any);
        benchmark::DoNotOptimize(node);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_EncodeToText(benchmark::State& state) {
    const std::string& text = WorldText(static_cast<int>(state.range(0)));
    auto world = std::make_shared<BenchWorld>();
    world->Decode(*VoJson::Parse(text).Value, VoValueSource::AppBundle);
    for (auto _ : state) {
        std::string written = world->ToJsonString(0, VoValueSource::Any);
        if (written.size() != text.size()) state.SkipWithError("round trip changed the text");
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ConstructLevels(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            auto level = std::make_shared<BenchLevel>();
            benchmark::DoNotOptimize(level.get());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}

}  // namespace

BENCHMARK(BM_RawParse)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeParsed)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndDecode)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeToNodes)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeToText)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstructLevels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataEncodeThroughDocument)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataEncodeToText)->Arg(5000)->Unit(benchmark::kMillisecond);
