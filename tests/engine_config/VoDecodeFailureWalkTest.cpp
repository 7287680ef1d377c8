// The walk for decode failures after a layer load looks at each value once:
// content nested as deep as the game allows loads at once.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ConfigFileTestSupport.h"
#include "VoValueTestSupport.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonDom.h"

namespace {

class NestedConfig : public VoClientConfigFile {
public:
    VO_FIELD(VoDictionary<>, Filter);
    VO_FIELD(VoInt, Count, 0);
    NestedConfig() : VoClientConfigFile("Nested", "Config") {}
};

// A filter of `depth` levels, each with a few values beside the nested one;
// the innermost holds `innermost`.
std::string Nested(int depth, const std::string& innermost) {
    std::string text = innermost;
    for (int level = 0; level < depth; ++level) {
        text = R"({"Kind": "sub", "Hits": 2, "Tags": ["a", "b"], "Filter": )" + text + "}";
    }
    return text;
}

struct WalkCase {
    const char* name;
    const char* innermost;
    bool failed;
};
// By name: printed as bytes, a case would show its padding.
void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

class DecodeFailureWalkTest : public ::testing::TestWithParam<WalkCase> {
protected:
    ConfigFolders folders;
    LogCapture log;
};

TEST_P(DecodeFailureWalkTest, ADepth31LayerLoadsWithinTheBound) {
    const WalkCase& c = GetParam();
    folders.Packaged("Config/Nested.voconfig", R"({"Count": 1})");
    // The downloaded layer's broken value, when there is one, is the count
    // after the filter: the walk passes the whole filter before it.
    folders.Persistent("Config/Nested.voconfig",
                       R"({"Filter": )" + Nested(31, c.innermost) + (c.failed ? R"(, "Count": "many"})" : "}"));
    NestedConfig config;
    const auto start = std::chrono::steady_clock::now();
    config.LoadCombined(VoValidationMode::Silent, false);
    const VoValue* failed = VoConfigLayerLoader::FirstDecodeFailure(config);
    const auto took = std::chrono::steady_clock::now() - start;
    // Linear work is milliseconds; a walk that revisits grows past minutes at this depth.
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_EQ(failed != nullptr, c.failed);
    EXPECT_EQ(LogHas(log, "did not decode whole"), c.failed);
    if (failed != nullptr) {
        EXPECT_EQ(failed->KeyPath(), config.Count->KeyPath());
    }
    EXPECT_EQ(config.Count->Value(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeFailureWalkTest,
                         ::testing::Values(WalkCase{"Whole", "{\"Kind\": \"leaf\"}", false},
                                           WalkCase{"BrokenAfterTheFilter", "{\"Kind\": \"leaf\"}", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The walk enters only what recorded a failure: a clean tree is passed over
// at its root, a broken value marks the containers above it and no sibling,
// and a value that failed before it was placed marks its new containers.
TEST(DecodeFailureMarks, MarkOnlyThePathToTheFailure) {
    NestedConfig clean;
    clean.Decode(boost::json::parse(R"({"Filter": {"A": {"B": 1}}, "Count": 2})"), VoValueSource::AppBundle);
    EXPECT_FALSE(clean.MayHoldDecodeFailure());
    EXPECT_EQ(VoConfigLayerLoader::FirstDecodeFailure(clean), nullptr);

    NestedConfig broken;
    broken.Decode(boost::json::parse(R"({"Filter": {"A": {"B": 1}}, "Count": "many"})"), VoValueSource::AppBundle);
    EXPECT_TRUE(broken.MayHoldDecodeFailure());
    EXPECT_TRUE(broken.Count->MayHoldDecodeFailure());
    EXPECT_FALSE(broken.Filter->MayHoldDecodeFailure());
    EXPECT_EQ(VoConfigLayerLoader::FirstDecodeFailure(broken), broken.Count.get());

    TestContainer outer;
    auto inner = std::make_shared<TestContainer>();
    auto leaf = std::make_shared<TestLeaf<int>>();
    leaf->SetDecodeException(VoDecodeError{"test", "failed while detached"});
    inner->Add("leaf", leaf);
    outer.Add("inner", inner);
    EXPECT_TRUE(outer.MayHoldDecodeFailure());
    EXPECT_EQ(VoConfigLayerLoader::FirstDecodeFailure(outer), leaf.get());
    // A skipped failure leaves the walk to look on, and find nothing more.
    EXPECT_EQ(VoConfigLayerLoader::FirstDecodeFailure(outer, [&](const VoValue& v) { return &v == leaf.get(); }),
              nullptr);
}

}  // namespace
