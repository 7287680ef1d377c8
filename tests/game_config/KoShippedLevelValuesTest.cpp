// What one shipped level decodes to, pinned: the values of its tree and how
// many of them the file sets. A change of the value model that builds more
// values per level (defaults the file does not hold, copies per instance)
// shows here instead of only in the decode benchmark.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "platform/engine/PackagedContent.h"
#include "tests/engine_config/ConfigFileTestSupport.h"
#include "tests/engine_config/RecordTestSupport.h"

namespace {

struct ValueCount {
    int values = 0;
    int fromFile = 0;
};

ValueCount CountValues(VoValue& root) {
    ValueCount count;
    root.AsContainer().IterateValues([&count](VoValue* value) {
        if (value == nullptr) return true;
        ++count.values;
        if (value->IsFromSource(VoValueSource::AppBundle)) ++count.fromFile;
        return true;
    });
    return count;
}

TEST(KoShippedLevelValuesTest, Level1DecodesToAPinnedNumberOfValues) {
    KoRegisterGameTypes();
    platform::PackagedContent::ResetRoots();
    const std::string text = ConfigFolders::Read(platform::PackagedContent::GetStreamingAssetsRoot() / "Config" /
                                                 "Puzzles" / "Level1.voconfig");
    ASSERT_FALSE(text.empty());
    auto level = std::make_shared<KoConfigLevel>();
    level->Decode(ParseJson(text), VoValueSource::AppBundle);
    ASSERT_EQ(level->DecodeException(), nullptr) << level->DecodeException()->message;

    const ValueCount count = CountValues(*level);
    EXPECT_EQ(count.fromFile, 187) << "the values Level1.voconfig sets";
    // 202 of these are defaults for content the file does not hold.
    EXPECT_EQ(count.values, 389) << "every value of the decoded tree";
}

}  // namespace
