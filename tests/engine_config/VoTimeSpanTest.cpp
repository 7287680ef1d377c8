/*
 * Checks a time span value that travels through JSON as text and is held as a count of ticks.
 * Decoding parses the text and encoding writes one standard form, so different spellings of a span
 * end up alike. A failed decode leaves the span and its source untouched and records an error that
 * validation later reports. Further tests cover merging by length, range limits and the question
 * of whether a span needs an upload.
 */
#include "engine/config/values/VoTimeSpan.h"

#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoValidator.h"

#include "VoValueTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using VS = VoValueSource;

// Gives a fixed marker when there is no node or the node is not a string, so a comparison fails
// with readable text instead of reading a string from another kind of node.
std::string Encoded(VoTimeSpan& value) {
    std::optional<boost::json::value> node = value.Encode(VoValueSource::Any);
    if (!node || !node->is_string()) return "<none>";
    return std::string(node->as_string().c_str());
}

}  // namespace

TEST(VoTimeSpanTest, DecodesTheStandardTextAndWritesItBack) {
    struct Case {
        const char* text;
        int64_t ticks;
        const char* encoded;
    };
    // Two numbers are hours and minutes, and one number alone is days: "3" becomes "3.00:00:00". A
    // fraction is written with seven digits because one tick is the seventh decimal of a second,
    // so 30.5 seconds ends in ".5000000", while a whole second has no fraction at all.
    const Case cases[] = {
        {"1.02:03:04", TimeSpan(1, 2, 3, 4).Ticks(), "1.02:03:04"},
        {"00:00:30.5", TimeSpan::TicksPerSecond * 30 + TimeSpan::TicksPerSecond / 2, "00:00:30.5000000"},
        {"  02:03  ", TimeSpan(2, 3, 0).Ticks(), "02:03:00"},
        {"3", TimeSpan::TicksPerDay * 3, "3.00:00:00"},
        {"-00:01:00", -TimeSpan::TicksPerMinute, "-00:01:00"},
        {"00:00:00.0000001", 1, "00:00:00.0000001"},
    };
    for (const Case& c : cases) {
        auto value = std::make_shared<VoTimeSpan>();
        value->Decode(boost::json::value(c.text), VS::Downloaded);
        ASSERT_EQ(value->DecodeException(), nullptr) << c.text;
        EXPECT_EQ(value->Value().Ticks(), c.ticks) << c.text;
        EXPECT_EQ(Encoded(*value), c.encoded) << c.text;
        // The summary is the same text as the encoded form.
        EXPECT_EQ(value->GetSummaryString(), c.encoded) << c.text;
        EXPECT_EQ(value->Source(), VS::Downloaded) << c.text;
    }
}

TEST(VoTimeSpanTest, UnparsableTextOrWrongNodeKeepsTheValue) {
    // The span given here counts as the code default, which is the state each failed decode below
    // has to leave in place.
    auto value = std::make_shared<VoTimeSpan>(TimeSpan(0, 0, 30));
    value->Decode(boost::json::value("abc"), VS::Downloaded);
    ASSERT_NE(value->DecodeException(), nullptr);
    EXPECT_EQ(value->DecodeException()->message, "Could not parse timeSpan string.");
    EXPECT_EQ(Encoded(*value), "00:00:30");
    EXPECT_EQ(value->Source(), VS::CodeDefault);
    value->Validate(VoValidationMode::Silent, true);
    // Validation reports the stored decode error, with a prefix, although the 30 seconds still
    // held are a proper span.
    EXPECT_EQ(value->GetValidationMessage(false), "Decode Error: Could not parse timeSpan string.");

    // A bare number is not read as seconds. Its error replaces the one from the text before.
    value->Decode(boost::json::value(30), VS::Downloaded);
    ASSERT_NE(value->DecodeException(), nullptr);
    EXPECT_EQ(value->DecodeException()->message, "Expected=String; Found=Number");

    // Eight fraction digits are more than a tick can hold.
    value->Decode(boost::json::value("00:00:01.12345678"), VS::Downloaded);
    EXPECT_NE(value->DecodeException(), nullptr);
    EXPECT_EQ(Encoded(*value), "00:00:30");
}

TEST(VoTimeSpanTest, MergeKeepsTheLongerOrShorterSpan) {
    struct Case {
        VoMergeRule rule;
        const char* incoming;
        const char* kept;
    };
    // The stored span is one minute. Under Max, ten seconds loses and five minutes wins; under Min
    // it is the other way round; Replace takes the incoming span whatever its length.
    const Case cases[] = {
        {VoMergeRule::Max, "00:00:10", "00:01:00"},     {VoMergeRule::Max, "00:05:00", "00:05:00"},
        {VoMergeRule::Min, "00:00:10", "00:00:10"},     {VoMergeRule::Min, "00:05:00", "00:01:00"},
        {VoMergeRule::Replace, "00:00:10", "00:00:10"},
    };
    for (const Case& c : cases) {
        auto value = std::make_shared<VoTimeSpan>();
        value->SetMergeRule(c.rule);
        // The first decode meets an undefined span and is simply taken, so the merge rule decides
        // only at the second one.
        value->Decode(boost::json::value("00:01:00"), VS::AppBundle);
        value->Decode(boost::json::value(c.incoming), VS::Downloaded);
        EXPECT_EQ(Encoded(*value), c.kept) << c.incoming;
    }
}

TEST(VoTimeSpanTest, RangeValidatorTexts) {
    auto validator =
        std::make_shared<VoTimeSpanValidator>(TimeSpan(0, 1, 0), TimeSpan(0, 2, 0), VoValidityChecks::Optional);
    struct Case {
        TimeSpan span;
        VoValidStatus status;
        const char* message;
    };
    // The limits are one and two minutes, and the upper one is inclusive: exactly two minutes
    // passes. A failing span is named first in the message, followed by the limit it crossed.
    const Case cases[] = {
        {TimeSpan(0, 3, 0), VoValidStatus::CustomError, "00:03:00 > 00:02:00"},
        {TimeSpan(0, 0, 30), VoValidStatus::CustomError, "00:00:30 < 00:01:00"},
        {TimeSpan(0, 2, 0), VoValidStatus::Valid, "Is valid"},
    };
    for (const Case& c : cases) {
        // The span enters as a code default, so defaults are held to the range as well.
        auto value = std::make_shared<VoTimeSpan>(c.span, validator);
        value->Validate(VoValidationMode::Silent, true);
        EXPECT_EQ(value->ValidStatus(), c.status) << c.message;
        EXPECT_EQ(value->GetValidationMessage(false), c.message);
    }

    // Optional: an undefined span passes.
    auto undefined = std::make_shared<VoTimeSpan>(validator);
    undefined->Validate(VoValidationMode::Silent, true);
    EXPECT_EQ(undefined->ValidStatus(), VoValidStatus::Valid);
}

TEST(VoTimeSpanTest, DefaultAndUploadAnswer) {
    TestContainer root(VoValueNativeType::Dictionary, /*syncRoot=*/true);
    auto value = root.Add("Span", std::make_shared<VoTimeSpan>());
    EXPECT_TRUE(value->IsUndefined());
    // No default was declared, so the reset gives a zero span, which is defined, unlike the state
    // before it.
    value->SetToDefault(VS::CodeDefault);
    EXPECT_EQ(Encoded(*value), "00:00:00");

    // Asked about a child, the span answers for its own state: a changed
    // child does not make a clean span dirty, a changed span is dirty
    // whatever the child.
    auto changedChild = root.Add("Changed", std::make_shared<VoTimeSpan>());
    changedChild->SetValue(TimeSpan(0, 0, 1));
    // Stops here unless the child really is changed; with a clean child the two checks below would
    // prove nothing.
    ASSERT_TRUE(changedChild->RequiresUpload(true));
    EXPECT_FALSE(value->ChildRequiresUpload(changedChild.get()));
    EXPECT_FALSE(value->ChildRequiresUpload(nullptr));

    value->SetValue(TimeSpan(0, 0, 5));
    // Built from a default and never set, so this child has no change of its own and the answer
    // can come only from the span.
    auto cleanChild = root.Add("Clean", std::make_shared<VoTimeSpan>(TimeSpan(0, 0, 2)));
    EXPECT_TRUE(value->ChildRequiresUpload(cleanChild.get()));
    EXPECT_TRUE(value->ChildRequiresUpload(nullptr));

    // A span that does not sync never asks for an upload.
    value->DisableSync();
    EXPECT_FALSE(value->ChildRequiresUpload(nullptr));
}
