/*
 * Checks how VoGuid builds ids and how it behaves as a config value. The static CreateGuid joins
 * prefix, tag, separator and base, cuts the result to a length and reports unwanted characters
 * through its last argument, while the member GenerateGuid works from the settings given to the
 * constructor and throws that same text instead. Random parts are tested by shape through IsHex32;
 * a fixed base gives exact results.
 */
#include "engine/config/values/VoGuid.h"

#include "engine/config/values/VoJsonDom.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using Text = VoGuid::Text;

// Upper-case digits fail as well, so a change of letter case in the generator would show up here.
bool IsHex32(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

constexpr const char* kBadCharacters = "Use only numbers, letters, dashes, and underscores.";

}  // namespace

TEST(VoGuidTest, BaseGuidIsThirtyTwoLowerCaseHexDigits) {
    const std::string a = VoGuid::GenerateBaseGuid();
    const std::string b = VoGuid::GenerateBaseGuid();
    EXPECT_TRUE(IsHex32(a)) << a;
    EXPECT_TRUE(IsHex32(b)) << b;
    EXPECT_NE(a, b);
}

TEST(VoGuidTest, CreateGuidJoinsCutsAndChecks) {
    struct Case {
        Text tag;
        bool separateTag;
        Text prefix;
        Text separator;
        // Counted over the whole id: "ev-x-123" has eight characters, so a limit of 6 leaves
        // "ev-x-1". Zero and negative limits leave nothing and are no error.
        int32_t maxLength;
        // An empty base adds neither text nor a separator before it, which gives "ev-x"; a missing
        // base asks for a random guid, as the next test shows.
        Text base;
        std::string expected;
        bool error;
    };
    const Case cases[] = {
        {"x", true, "ev", "-", 6, "123", "ev-x-1", false},
        {"x", true, "ev", "-", 100, "123", "ev-x-123", false},
        {"x", false, "ev", "-", 100, "123", "evx-123", false},
        // The tag is only separated when prefix and tag are both present.
        {"", true, "ev", "-", 100, "123", "ev-123", false},
        {std::nullopt, true, std::nullopt, "-", 100, "123", "123", false},
        {"x", true, "ev", "-", 100, "", "ev-x", false},
        {"x", true, "ev", std::nullopt, 100, "123", "evx123", false},
        {"x", true, "ev", "-", 0, "123", "", false},
        {"x", true, "ev", "-", -3, "123", "", false},
        {"a b", true, "", "_", 100, "123", "a b_123", true},
        {"ok", true, "", "_", 100, "1.2", "ok_1.2", true},
        // Lengths count characters; a cut never splits one.
        {"\xC3\xA9\xC3\xA9", true, "", "_", 1, "123", "\xC3\xA9", true},
    };
    for (const Case& c : cases) {
        // Starts out filled, so the cases without an error also prove that CreateGuid clears what
        // an earlier call left there.
        Text error = "stale";
        const std::string id =
            VoGuid::CreateGuid(c.tag, c.separateTag, c.prefix, c.separator, c.maxLength, c.base, error);
        EXPECT_EQ(id, c.expected);
        EXPECT_EQ(error.has_value(), c.error) << c.expected;
        if (c.error) {
            EXPECT_EQ(error.value_or(""), kBadCharacters);
        }
    }
}

TEST(VoGuidTest, CreateGuidWithoutBaseAddsARandomGuid) {
    Text error;
    const std::string id = VoGuid::CreateGuid("a b", true, "", "_", 1000, std::nullopt, error);
    // The four characters are "a b" and the separator; the empty prefix adds nothing. The space is
    // reported, yet the id is still built and returned.
    ASSERT_EQ(id.size(), 4u + 32u);
    EXPECT_EQ(id.substr(0, 4), "a b_");
    EXPECT_TRUE(IsHex32(id.substr(4)));
    EXPECT_EQ(error.value_or(""), kBadCharacters);
}

TEST(VoGuidTest, GenerateGuidUsesTheValueSettings) {
    // The settings of the game's event records.
    VoGuid eventId(VoValidityChecks::NotEmpty, std::nullopt, std::nullopt, "_", 1000, false, true);
    const std::string id = eventId.GenerateGuid("Spring");
    ASSERT_EQ(id.size(), 7u + 32u);
    EXPECT_EQ(id.substr(0, 7), "Spring_");
    EXPECT_TRUE(IsHex32(id.substr(7)));

    // With no tag and no prefix there is nothing to separate, so the id is the 32 digits alone.
    const std::string untagged = eventId.GenerateGuid(std::nullopt);
    EXPECT_TRUE(IsHex32(untagged)) << untagged;

    try {
        (void)eventId.GenerateGuid("two words");
        // FAIL records the failure and returns from the test without throwing, so the handler
        // below does not take it for the expected exception.
        FAIL() << "expected a failure";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), kBadCharacters);
    }

    // Here a tag is required, and an empty one counts as missing. The limit of 40 still holds a
    // full id: "ev-t-" and 32 digits make 37.
    VoGuid required(VoValidityChecks::Default, "ev", "shown to designers", "-", 40, true, true);
    EXPECT_EQ(*required.DialogMessage(), "shown to designers");
    try {
        (void)required.GenerateGuid("");
        FAIL() << "expected a failure";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Tag is required");
    }
    EXPECT_EQ(required.GenerateGuid("t").substr(0, 5), "ev-t-");
}

TEST(VoGuidTest, ShortConstructorsLeaveTheSettingsEmpty) {
    VoGuid plain;
    EXPECT_FALSE(plain.Prefix().has_value());
    EXPECT_FALSE(plain.Separator().has_value());
    EXPECT_EQ(plain.MaxGuidLength(), 0);
    EXPECT_FALSE(plain.RequireTag());
    EXPECT_FALSE(plain.SeparateTag());
    // The length limit is 0 by default, which cuts the whole id away even though a tag is given.
    EXPECT_EQ(plain.GenerateGuid("tag"), "");
}

TEST(VoGuidTest, IsAReadOnlyStringStoredUnchanged) {
    auto id = std::make_shared<VoGuid>(VoValidityChecks::NotEmpty, "ev", std::nullopt, "_", 1000, false, true);
    EXPECT_TRUE(id->IsReadonly());
    EXPECT_EQ(id->NativeType(), VoValueNativeType::String);
    // In text order "first id" is greater than "a-second", so a merge by maximum would keep the
    // first; the second decode replacing it shows that the rule has no effect here.
    id->SetMergeRule(VoMergeRule::Max);
    id->Decode(boost::json::value("first id"), VoValueSource::AppBundle);
    id->Decode(boost::json::value("a-second"), VoValueSource::Downloaded);
    EXPECT_EQ(id->Value().value_or(""), "a-second");
    EXPECT_EQ(id->ToJsonString(0, VoValueSource::Any), "\"a-second\"");
}
