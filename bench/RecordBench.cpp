// Decoding and encoding a large generated record tree, each next to its
// baseline on the JSON library's own document of the same text. What an
// iteration builds is destroyed with the timer paused; destruction has its
// own pair of benchmarks. Throughput counts the bytes of the JSON text.

#include "BenchRecords.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoJsonValue.h"
#include "engine/config/values/VoString.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using bench::BenchLevel;
using bench::BenchWorld;

// A level carrying free-form data, as server replies and patch contents do.
class BenchDataLevel : public VoDictionary<> {
public:
    // MakeDataWorldText writes its members as Id and Data, and the encode benchmarks compare text
    // lengths, so a field renamed here must be renamed there too.
    VO_FIELD(VoInt, Id);
    VO_FIELD(VoJsonValue, Data);
};

// The root of the free-form tree: one list, matching the single Levels member of the generated
// text.
class BenchDataWorld : public VoDictionary<> {
public:
    VO_FIELD(VoList<BenchDataLevel>, Levels);
};

// Gives each level 16 cells whose values repeat in short cycles: cell 7 gets Gem2 and Hits 1. At
// 5000 levels that makes 80,000 cell objects, all of them inside the free-form Data. The encoders
// are checked against the length of this text, so it has to be written in the same layout they
// produce with 0.
std::string MakeDataWorldText(int levelCount) {
    boost::json::array levels;
    for (int i = 0; i < levelCount; ++i) {
        // Declared inside the loop because the array is moved into its level below; each level
        // needs a new one.
        boost::json::array cells;
        for (int c = 0; c < 16; ++c)
            cells.push_back(boost::json::object{{"Piece", "Gem" + std::to_string(c % 5)}, {"Hits", c % 3}});
        levels.push_back(boost::json::object{
            {"Id", i}, {"Data", boost::json::object{{"Cells", std::move(cells)}, {"Note", "board"}}}});
    }
    return VoJson::Write(boost::json::value(boost::json::object{{"Levels", std::move(levels)}}));
}

// The text must be valid JSON, since the parse result is dereferenced without a check. The parsed
// document is a temporary that dies at the end of the Decode statement, so the world can't rely on
// it afterwards.
std::shared_ptr<BenchDataWorld> DecodedDataWorld(const std::string& text) {
    auto world = std::make_shared<BenchDataWorld>();
    world->Decode(*VoJson::Parse(text).Value, VoValueSource::AppBundle);
    return world;
}

// Text through a document built by Encode, which copies every free-form node.
void BM_DataEncodeThroughDocument(benchmark::State& state) {
    // Text and world are made before the loop, so neither generation nor decoding is timed.
    const std::string text = MakeDataWorldText(static_cast<int>(state.range(0)));
    auto world = DecodedDataWorld(text);
    for (auto _ : state) {
        std::optional<boost::json::value> node = world->Encode(VoValueSource::Any);
        std::string written = VoJson::Write(*node, 0);
        // Comparing lengths is cheap enough for the timed loop. It catches a lost or added member,
        // though not a change that keeps the length.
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
        // Same tree, value source and length check as BM_DataEncodeThroughDocument, so the
        // difference between the two is the cost of the document in between.
        std::string written = world->ToJsonString(0, VoValueSource::Any);
        if (written.size() != text.size()) state.SkipWithError("round trip changed the text");
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Keeps the last generated text, because the framework may call a benchmark function several times
// while it settles the iteration count. The reference points at the one static string: asking for
// another level count rewrites it under earlier callers, so a benchmark should use a single count.
// The -1 makes the first call generate.
const std::string& WorldText(int levelCount) {
    static std::string text;
    static int madeFor = -1;
    if (madeFor != levelCount) {
        text = bench::MakeWorldText(levelCount);
        madeFor = levelCount;
    }
    return text;
}

void BM_RawParse(benchmark::State& state) {
    const std::string& text = WorldText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        VoJsonParseResult result = VoJson::Parse(text);
        benchmark::DoNotOptimize(result.Value.get());
        state.PauseTiming();
        // Frees the document while the timer is stopped. Left to the end of the scope, it would be
        // freed with the timer running again.
        result.Value.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Parses once and decodes the same document in every iteration, so the result is the cost of
// filling records without that of reading text.
void BM_DecodeParsed(benchmark::State& state) {
    const std::string& text = WorldText(static_cast<int>(state.range(0)));
    VoJsonParseResult parsed = VoJson::Parse(text);
    for (auto _ : state) {
        auto world = std::make_shared<BenchWorld>();
        world->Decode(*parsed.Value, VoValueSource::AppBundle);
        // A decode failure is stored in the world. Without this test, a decode that gave up early
        // would show up as a fast one.
        if (world->DecodeException() != nullptr) state.SkipWithError(world->DecodeException()->message.c_str());
        benchmark::DoNotOptimize(world.get());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Text to records in one measure, to set beside BM_RawParse and BM_DecodeParsed, which time the
// two halves on the same text.
void BM_ParseAndDecode(benchmark::State& state) {
    const std::string& text = WorldText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        VoJsonParseResult parsed = VoJson::Parse(text);
        auto world = std::make_shared<BenchWorld>();
        world->Decode(*parsed.Value, VoValueSource::AppBundle);
        benchmark::DoNotOptimize(world.get());
        state.PauseTiming();
        // Both results are released by hand here, the records and then the document, because their
        // destructors would otherwise run after ResumeTiming.
        world.reset();
        parsed.Value.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Stops at the JSON document and writes no text, so comparing it with BM_EncodeToText shows what
// the route through nodes costs.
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
        // Holds only while the generated text and ToJsonString agree on layout and on which
        // members are written. A change to either ends up here as an error and not as an odd
        // timing.
        if (written.size() != text.size()) state.SkipWithError("round trip changed the text");
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Makes 1000 levels per iteration, enough to keep the pause and resume calls small beside the
// timed work. Throughput is counted in levels, as no text is involved.
void BM_ConstructLevels(benchmark::State& state) {
    std::vector<std::shared_ptr<BenchLevel>> levels;
    // Reserved once, and clear keeps the capacity, so push_back never reallocates in the timed
    // part.
    levels.reserve(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            levels.push_back(std::make_shared<BenchLevel>());
            benchmark::DoNotOptimize(levels.back().get());
        }
        state.PauseTiming();
        // The vector holds the only owners, so this destroys all 1000 levels off the clock.
        levels.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}

// The floor of ConstructLevels: the JSON library's empty document of the
// same level, members and all.
void BM_ConstructLevelNodes(benchmark::State& state) {
    std::vector<boost::json::value> levels;
    levels.reserve(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // Eight members, with two empty arrays and a nested object among them. When BenchLevel
            // gains or loses a field, this list has to follow, or the two benchmarks no longer
            // build the same level.
            levels.emplace_back(boost::json::object{{"Id", 0},
                                                    {"Name", ""},
                                                    {"Difficulty", 1.0},
                                                    {"Hard", false},
                                                    {"Moves", 20},
                                                    {"Tags", boost::json::array()},
                                                    {"Goals", boost::json::array()},
                                                    {"Reward", boost::json::object{{"Gold", 0}, {"ItemId", ""}}}});
            benchmark::DoNotOptimize(&levels.back());
        }
        state.PauseTiming();
        levels.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}

// The serializer of the JSON library on its parsed document: the floor of EncodeToText.
void BM_SerializeDocument(benchmark::State& state) {
    const std::string& text = WorldText(static_cast<int>(state.range(0)));
    VoJsonParseResult parsed = VoJson::Parse(text);
    for (auto _ : state) {
        // Runs on the document as parsed, with no records involved, on the same text that
        // BM_EncodeToText has to reproduce.
        std::string written = boost::json::serialize(*parsed.Value);
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Destruction alone, built with the timer paused.
void BM_DestroyDecoded(benchmark::State& state) {
    const std::string& text = WorldText(static_cast<int>(state.range(0)));
    VoJsonParseResult parsed = VoJson::Parse(text);
    for (auto _ : state) {
        // Here the pause covers the building, the reverse of the decode benchmarks; the timer runs
        // only for the reset below.
        state.PauseTiming();
        auto world = std::make_shared<BenchWorld>();
        world->Decode(*parsed.Value, VoValueSource::AppBundle);
        benchmark::DoNotOptimize(world.get());
        state.ResumeTiming();
        // The world has no other owner, so this runs the destructor of the whole tree.
        // ClobberMemory then makes the compiler treat memory as read, so that pending writes are
        // not dropped.
        world.reset();
        benchmark::ClobberMemory();
    }
}

// The counterpart of BM_DestroyDecoded for the library's document, parsed anew each time because
// the reset uses it up.
void BM_DestroyDocument(benchmark::State& state) {
    const std::string& text = WorldText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        VoJsonParseResult parsed = VoJson::Parse(text);
        benchmark::DoNotOptimize(parsed.Value.get());
        state.ResumeTiming();
        parsed.Value.reset();
        benchmark::ClobberMemory();
    }
}

}  // namespace

// The arguments are level counts, and the second is four times the first, so a cost that grows
// linearly should come out about four times higher. Moving between the two sizes makes WorldText
// generate again, but that happens before the timed loops.
BENCHMARK(BM_RawParse)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeParsed)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndDecode)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeToNodes)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeToText)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializeDocument)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroyDecoded)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroyDocument)->Arg(20000)->Unit(benchmark::kMillisecond);
// No argument here: both construction benchmarks fix their count at 1000 and never read
// state.range.
BENCHMARK(BM_ConstructLevels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstructLevelNodes)->Unit(benchmark::kMillisecond);
// These two build their own text with MakeDataWorldText, so their times don't compare directly
// with the 5000-level runs above, only with each other.
BENCHMARK(BM_DataEncodeThroughDocument)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataEncodeToText)->Arg(5000)->Unit(benchmark::kMillisecond);
