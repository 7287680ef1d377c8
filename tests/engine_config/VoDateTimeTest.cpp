/*
 * Checks that a date value takes text or a DateTime of any kind, holds the instant in UTC and
 * writes it back as text with seven fraction digits and a Z. JSON text goes in through Decode
 * together with the layer it comes from, and run-time changes go in through SetValue. The outcome
 * is read back as encoded text, as the value's source and as its decode or validation status. The
 * fixture puts the local zone two hours east of UTC before a test body runs, so a skipped or
 * doubled conversion shows up as a wrong hour.
 */
#include "engine/config/values/VoDateTime.h"

#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoValidator.h"
#include "tests/support/ZoneScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

namespace {

using VS = VoValueSource;

// Two hours east of UTC all year, so local and UTC always differ.
constexpr const char* kEast = "EET-2";
// Five hours west of UTC all year.
constexpr const char* kWest = "EST5";

boost::json::value Text(const char* text) { return boost::json::value(text); }

std::string Encoded(VoDateTime& value) {
    std::optional<boost::json::value> node = value.Encode(VoValueSource::Any);
    if (!node || !node->is_string()) return "<none>";
    return std::string(node->as_string().c_str());
}

class VoDateTimeTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the zone is in force before the body
    // starts. A test that needs another zone opens a second scope inside its body.
    ZoneScope zone{kEast};
};

}  // namespace

TEST_F(VoDateTimeTest, DecodedTextIsStoredInUtcAndWrittenInRoundTripForm) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    // An offset is taken off to reach UTC: 05:06:07+02:00 becomes 03:06:07, and 01:00:00-03:00
    // becomes 04:00:00. A fraction in the input is kept to seven digits, and a text without one is
    // padded with zeros.
    const Case cases[] = {
        {"2019-03-04T05:06:07Z", "2019-03-04T05:06:07.0000000Z"},
        {"2019-03-04T05:06:07.1234567Z", "2019-03-04T05:06:07.1234567Z"},
        {"2019-03-04T05:06:07+02:00", "2019-03-04T03:06:07.0000000Z"},
        {"2019-03-04T01:00:00-03:00", "2019-03-04T04:00:00.0000000Z"},
        // No zone: the device's local time (two hours east).
        {"2019-03-04T05:06:07", "2019-03-04T03:06:07.0000000Z"},
        // The earliest local time would fall before the minimum: it stays at the minimum.
        {"", "0001-01-01T00:00:00.0000000Z"},
    };
    for (const Case& c : cases) {
        auto value = std::make_shared<VoDateTime>();
        value->Decode(Text(c.text), VS::Downloaded);
        // A decode failure is recorded on the value and not thrown, so it has to be asked for. The
        // ASSERT ends the test here, before the later lines compare a value that was never stored.
        ASSERT_EQ(value->DecodeException(), nullptr) << c.text;
        EXPECT_EQ(value->Value().Kind(), DateTimeKind::Utc) << c.text;
        EXPECT_EQ(Encoded(*value), c.encoded) << c.text;
        EXPECT_EQ(value->AsString().value_or(""), c.encoded) << c.text;
        EXPECT_EQ(value->Source(), VS::Downloaded) << c.text;
    }
}

TEST_F(VoDateTimeTest, EmptyTextWestOfUtcIsTheMinimumTakenAsLocalTime) {
    // The inner scope replaces the fixture's zone. The minimum, 0001-01-01T00:00 read as local
    // time five hours west, is 05:00 UTC, which can be represented. In the eastern zone the same
    // step would go two hours below the minimum, so there the result is held at it.
    ZoneScope west(kWest);
    EXPECT_EQ(VoDateTime::ToIso8601Utc(VoDateTime::FromIso8601Utc("")), "0001-01-01T05:00:00.0000000Z");
}

TEST_F(VoDateTimeTest, StaticConversionsGoThroughUtc) {
    const DateTime local(2019, 3, 4, 5, 6, 7, DateTimeKind::Local);
    EXPECT_EQ(VoDateTime::ToIso8601Utc(local), "2019-03-04T03:06:07.0000000Z");
    // A DateTime of unspecified kind is treated as local, so it loses two hours just like the
    // local one above. The one marked Utc passes through unchanged.
    EXPECT_EQ(VoDateTime::ToIso8601Utc(DateTime(2019, 3, 4, 5, 6, 7, DateTimeKind::Unspecified)),
              "2019-03-04T03:06:07.0000000Z");
    EXPECT_EQ(VoDateTime::ToIso8601Utc(DateTime(2019, 3, 4, 5, 6, 7, DateTimeKind::Utc)),
              "2019-03-04T05:06:07.0000000Z");

    const DateTime parsed = VoDateTime::FromIso8601Utc("2019-03-04T05:06:07+02:00");
    EXPECT_EQ(parsed.Kind(), DateTimeKind::Utc);
    // The expected DateTime is built without a kind, so the comparison goes by ticks and the kind
    // is checked separately above.
    EXPECT_EQ(parsed.Ticks(), DateTime(2019, 3, 4, 3, 6, 7).Ticks());
    // The static conversion throws on text it cannot read. Decode, given such text, records the
    // failure on the value instead.
    EXPECT_THROW(VoDateTime::FromIso8601Utc("yesterday"), std::invalid_argument);
}

TEST_F(VoDateTimeTest, AssignedLocalTimeIsHeldInUtcAndReadBackAsLocal) {
    auto value = std::make_shared<VoDateTime>();
    const DateTime local(2020, 6, 1, 12, 0, 0, DateTimeKind::Local);
    value->SetValue(local);
    EXPECT_EQ(value->Value().Kind(), DateTimeKind::Utc);
    // 12:00 local time, two hours east, is held as 10:00 UTC.
    EXPECT_EQ(value->Value().Hour(), 10);
    EXPECT_EQ(value->Source(), VS::UnsavedChanges);

    const DateTime back = value->ValueAsLocalTime();
    EXPECT_EQ(back.Kind(), DateTimeKind::Local);
    EXPECT_EQ(back.Ticks(), local.Ticks());
}

// A local time whose ticks equal the stored UTC ticks is a different instant;
// the same instant in local time is no change.
TEST_F(VoDateTimeTest, AssignmentComparesInUtc) {
    auto value = std::make_shared<VoDateTime>();
    value->Decode(Text("2020-06-01T12:00:00Z"), VS::Downloaded);

    // 14:00 local is 12:00 UTC, the instant already stored. The source is the evidence: had the
    // assignment counted as a change, it would now read UnsavedChanges.
    value->SetValue(DateTime(2020, 6, 1, 14, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(value->Source(), VS::Downloaded);
    EXPECT_EQ(Encoded(*value), "2020-06-01T12:00:00.0000000Z");

    // These ticks equal the stored ones, yet 12:00 local is 10:00 UTC. A comparison made before
    // the conversion would miss this change.
    value->SetValue(DateTime(2020, 6, 1, 12, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(value->Source(), VS::UnsavedChanges);
    EXPECT_EQ(Encoded(*value), "2020-06-01T10:00:00.0000000Z");

    // The same through the generic typed value the records hold.
    VoValueT<DateTime>& typed = *value;
    // The value holds 10:00 UTC at this point, so the ticks match once more and the base class's
    // setter must convert before it compares. 10:00 local then ends up as 08:00 UTC.
    typed.SetValue(DateTime(2020, 6, 1, 10, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(Encoded(*value), "2020-06-01T08:00:00.0000000Z");
}

TEST_F(VoDateTimeTest, CodeDefaultKeepsItsKindAndIsConvertedWhenApplied) {
    const DateTime local(2021, 1, 1, 8, 0, 0, DateTimeKind::Local);
    auto value = std::make_shared<VoDateTime>(local);
    EXPECT_EQ(value->Source(), VS::CodeDefault);
    EXPECT_EQ(Encoded(*value), "2021-01-01T06:00:00.0000000Z");

    // Moves the value away from its default, so that the reset below has to fetch the default
    // again and convert it again. The reset also takes the source it is given, here AppBundle, and
    // not CodeDefault.
    value->Decode(Text("2022-01-01T00:00:00Z"), VS::Downloaded);
    value->SetToDefault(VS::AppBundle);
    EXPECT_EQ(Encoded(*value), "2021-01-01T06:00:00.0000000Z");
    EXPECT_EQ(value->Source(), VS::AppBundle);

    // The constructor that takes a default along with a validator must convert the default in the
    // same way: 08:00 local is 06:00 UTC.
    auto validated = std::make_shared<VoDateTime>(
        local, std::make_shared<VoDateTimeValidator>(DateTime::MinValue(), DateTime::MaxValue()));
    EXPECT_EQ(Encoded(*validated), "2021-01-01T06:00:00.0000000Z");

    // Without a default the value starts undefined, and the reset defines it at the minimum date.
    auto noDefault = std::make_shared<VoDateTime>();
    EXPECT_TRUE(noDefault->IsUndefined());
    noDefault->SetToDefault(VS::CodeDefault);
    EXPECT_EQ(Encoded(*noDefault), "0001-01-01T00:00:00.0000000Z");
}

TEST_F(VoDateTimeTest, MergeRulesDecideByTicks) {
    struct Case {
        VoMergeRule rule;
        const char* incoming;
        const char* kept;
        VoValueSource source;
    };
    // The value starts at 2020 from AppBundle. Value and source move together: with Max an
    // incoming 2021 wins and brings Downloaded, while 2019 loses and leaves both as they were. An
    // equal date is no change, so the source stays AppBundle.
    const Case cases[] = {
        {VoMergeRule::Max, "2019-01-01T00:00:00Z", "2020-01-01T00:00:00.0000000Z", VS::AppBundle},
        {VoMergeRule::Max, "2021-01-01T00:00:00Z", "2021-01-01T00:00:00.0000000Z", VS::Downloaded},
        {VoMergeRule::Min, "2019-01-01T00:00:00Z", "2019-01-01T00:00:00.0000000Z", VS::Downloaded},
        {VoMergeRule::Min, "2021-01-01T00:00:00Z", "2020-01-01T00:00:00.0000000Z", VS::AppBundle},
        {VoMergeRule::Max, "2020-01-01T00:00:00Z", "2020-01-01T00:00:00.0000000Z", VS::AppBundle},
        {VoMergeRule::Replace, "2019-01-01T00:00:00Z", "2019-01-01T00:00:00.0000000Z", VS::Downloaded},
    };
    for (const Case& c : cases) {
        auto value = std::make_shared<VoDateTime>();
        value->SetMergeRule(c.rule).DisableSync();
        // The value is still undefined here, so 2020 is stored under whichever rule the case
        // names. The rule decides from the second decode on.
        value->Decode(Text("2020-01-01T00:00:00Z"), VS::AppBundle);
        value->Decode(Text(c.incoming), VS::Downloaded);
        EXPECT_EQ(Encoded(*value), c.kept) << c.incoming;
        EXPECT_EQ(value->Source(), c.source) << c.incoming;
    }

    auto custom = std::make_shared<VoDateTime>();
    custom->SetMergeRule(VoMergeRule::Custom);
    custom->Decode(Text("2020-01-01T00:00:00Z"), VS::AppBundle);
    custom->Decode(Text("2021-01-01T00:00:00Z"), VS::Downloaded);
    // Under the Custom rule the first decode fills the undefined value, and the second, which has
    // something to merge with, fails. The failure is recorded and the first date stays.
    ASSERT_NE(custom->DecodeException(), nullptr);
    EXPECT_EQ(Encoded(*custom), "2020-01-01T00:00:00.0000000Z");
}

TEST_F(VoDateTimeTest, BadInputFailsTheDecodeAndKeepsTheValue) {
    auto value = std::make_shared<VoDateTime>();
    value->Decode(Text("2020-01-01T00:00:00Z"), VS::AppBundle);

    value->Decode(Text("not a date"), VS::Downloaded);
    ASSERT_NE(value->DecodeException(), nullptr);
    EXPECT_EQ(Encoded(*value), "2020-01-01T00:00:00.0000000Z");
    EXPECT_EQ(value->Source(), VS::AppBundle);
    // Validation reports the failed decode as the status, although the date still held is a good
    // one.
    value->Validate(VoValidationMode::Silent, true);
    EXPECT_EQ(value->ValidStatus(), VoValidStatus::DecodeError);

    value->Decode(boost::json::value(5), VS::Downloaded);
    ASSERT_NE(value->DecodeException(), nullptr);
    // The message is that of the latest failure and has replaced the one about the unreadable
    // text. It names the JSON kind that was wanted and the one that came.
    EXPECT_EQ(value->DecodeException()->message, "Expected=String; Found=Number");
    EXPECT_EQ(Encoded(*value), "2020-01-01T00:00:00.0000000Z");
}

TEST_F(VoDateTimeTest, RangeValidatorTexts) {
    auto validator = std::make_shared<VoDateTimeValidator>(DateTime(2020, 1, 1, DateTimeKind::Utc),
                                                           DateTime(2020, 12, 31, DateTimeKind::Utc));
    struct Case {
        const char* text;
        VoValidStatus status;
        const char* message;
    };
    // Both bounds belong to the range: the first and the last allowed instant are valid. The
    // message puts the value before the bound it breaks, with the month first and no zone.
    const Case cases[] = {
        {"2019-03-04T05:06:07Z", VoValidStatus::CustomError, "03/04/2019 05:06:07 < 01/01/2020 00:00:00"},
        {"2021-03-04T05:06:07Z", VoValidStatus::CustomError, "03/04/2021 05:06:07 > 12/31/2020 00:00:00"},
        {"2020-01-01T00:00:00Z", VoValidStatus::Valid, "Is valid"},
        {"2020-12-31T00:00:00Z", VoValidStatus::Valid, "Is valid"},
    };
    for (const Case& c : cases) {
        auto value = std::make_shared<VoDateTime>(validator);
        value->Decode(Text(c.text), VS::Downloaded);
        value->Validate(VoValidationMode::Silent, true);
        EXPECT_EQ(value->ValidStatus(), c.status) << c.text;
        EXPECT_EQ(value->GetValidationMessage(false), c.message) << c.text;
    }
}

TEST_F(VoDateTimeTest, EncodeFollowsTheSourceMask) {
    auto value = std::make_shared<VoDateTime>();
    value->Decode(Text("2020-01-01T00:00:00Z"), VS::AppBundle);
    // The value came from AppBundle, so a mask of Downloaded encodes to nothing at all, not to a
    // null.
    EXPECT_FALSE(value->Encode(VS::Downloaded).has_value());
    EXPECT_EQ(value->ToJsonString(0, VS::AppBundle), "\"2020-01-01T00:00:00.0000000Z\"");
}
