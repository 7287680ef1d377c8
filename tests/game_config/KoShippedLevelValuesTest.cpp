// What one shipped level decodes to, pinned: the values its decode builds,
// how many of them the file sets, and the values of the tree reached whole.
// A change of the value model that builds more values per level (defaults
// the file does not hold, copies per instance) shows here instead of only in
// the decode benchmark.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/config/containers/VoDictionary.h"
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

void Count(ValueCount& count, VoValue& value) {
    ++count.values;
    if (value.IsFromSource(VoValueSource::AppBundle)) ++count.fromFile;
}

// What the decode built: fields the file does not name wait to be built.
ValueCount CountBuiltValues(VoValue& root) {
    ValueCount count;
    VoForEachBuiltValue(root, [&count](VoValue& value) { Count(count, value); });
    return count;
}

// Every value of the tree: the walk builds the fields that wait.
ValueCount CountAllValues(VoValue& root) {
    ValueCount count;
    root.AsContainer().IterateValues([&count](VoValue* value) {
        if (value != nullptr) Count(count, *value);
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

    const ValueCount built = CountBuiltValues(*level);
    EXPECT_EQ(built.fromFile, 187) << "the values Level1.voconfig sets";
    // 9 of these are defaults built for content the file does not hold.
    EXPECT_EQ(built.values, 196) << "the values the decode built";

    // Reached whole, the tree holds what it held when every field was built
    // with its record: 202 defaults beside the file's values.
    const ValueCount whole = CountAllValues(*level);
    EXPECT_EQ(whole.fromFile, 187);
    EXPECT_EQ(whole.values, 389) << "every value of the decoded tree";
}

}  // namespace
