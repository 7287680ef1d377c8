// What level content and the game config store for the puzzle presentation:
// the talk-bubble enums by name and the puzzle music theme record.

#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/views/KoPuzzleMusicTheme.h"
#include "game/puzzle/views/KoTutorialBubble.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Members = std::vector<std::pair<std::string, std::int32_t>>;

// Checks puzzle presentation values in their stored form. ExpectMembers takes an enum's expected
// names and numbers in declaration order, compares them with its description and sends each name
// through decoding and encoding. The music theme test decodes a complete and an incomplete record,
// then asks the factory table for a theme. Both tests rely on the game types registered once for
// the suite.
template <class T>
void ExpectMembers(const Members& expected) {
    const auto& members = VoEnumDescriptionOf<T>().Members();
    // Ends the helper on a different count, before the shared index could leave the shorter list.
    ASSERT_EQ(members.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(members[i].Name, expected[i].first);
        EXPECT_EQ(members[i].Value, expected[i].second);
        VoStringBackedEnum<T> value(VoEnumType::Sequential);
        value.Decode(boost::json::value(expected[i].first.c_str()), VoValueSource::Downloaded);
        EXPECT_EQ(static_cast<std::int32_t>(value.Value()), expected[i].second);
        EXPECT_EQ(VoJson::Write(*value.Encode(VoValueSource::Any)), "\"" + expected[i].first + "\"");
    }
}

class KoPuzzleViewRecordsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { KoRegisterGameTypes(); }
};

TEST_F(KoPuzzleViewRecordsTest, TalkBubbleEnumsByName) {
    ExpectMembers<TalkBubbleTarget>({{"Center", 0},
                                     {"BoardSquare", 1},
                                     {"ReelSquare", 2},
                                     {"GoalPanel", 3},
                                     {"SpinButton", 4},
                                     {"HammerTrick", 5},
                                     {"ShifterTrick", 6}});
    ExpectMembers<TalkBubbleDirection>({{"Top", 0}, {"Bottom", 1}, {"Left", 2}, {"Right", 3}, {"Replace", 4}});
    ExpectMembers<KoTutorialBubble::AlignmentOrigin>({{"Center", 0}, {"MidTop", 1}, {"MidBottom", 2}});
}

TEST_F(KoPuzzleViewRecordsTest, AMusicThemeNeedsAllFourClips) {
    KoPuzzleMusicTheme fresh;
    // The tempo a theme has when content gives none; the decode below must replace it with 96.
    EXPECT_EQ(fresh.Tempo->Value(), 120.0f);

    const std::string full =
        R"({"MainTrack":"1a2b","Tempo":96,"EndingClip":"3c4d","EndingStinger":"5e6f","OutOfSpinsClip":"7a8b"})";
    KoPuzzleMusicTheme theme;
    theme.Decode(*VoJson::Parse(full).Value, VoValueSource::Downloaded);
    EXPECT_EQ(theme.Tempo->Value(), 96.0f);
    // Compared as text, so the key order, the missing spaces and 96 without a decimal point all
    // count.
    EXPECT_EQ(theme.ToJsonString(0, VoValueSource::Any), full);
    // Clips that no bundle holds cannot be played, and say so without loading.
    EXPECT_FALSE(theme.MainTrack->CanBeLoaded());

    KoPuzzleMusicTheme missing;
    // Two ways of lacking a clip: EndingClip is present but empty, OutOfSpinsClip is absent. Both
    // must be invalid.
    missing.Decode(*VoJson::Parse(R"({"MainTrack":"1a2b","EndingClip":"","EndingStinger":"5e6f"})").Value,
                   VoValueSource::Downloaded);
    // Validity is asked for after an explicit Validate, and one invalid clip is enough to make the
    // whole theme invalid.
    missing.Validate(VoValidationMode::Silent, true);
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(missing.EndingClip->IsValid());
    EXPECT_FALSE(missing.OutOfSpinsClip->IsValid());
    EXPECT_EQ(missing.OutOfSpinsClip->GetValidationMessage(false), "Required value has not been set");

    // The game config's list makes its themes through the factory table.
    VoValueFactory::ResetForTests();
    auto* factory = dynamic_cast<VoGeneratedValueFactory*>(VoValueFactory::GetFactory());
    // Stops before the null pointer would be used if another kind of factory is installed.
    ASSERT_NE(factory, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<KoPuzzleMusicTheme>(factory->Get(typeid(KoPuzzleMusicTheme))), nullptr);
    VoValueFactory::ResetForTests();
}

}  // namespace
