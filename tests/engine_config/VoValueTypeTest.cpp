/*
 * Checks how a typed value combines what it holds with a newly decoded layer. Each test builds a
 * value, sets a merge rule, decodes JSON and then looks at the value, its source and any stored
 * decode error. The rule must be set before Decode, which is where it takes effect. The source
 * matters as much as the value: it moves to the new layer only when the merge reports a change.
 */
#include "engine/config/values/VoValueType.h"

#include "VoValueTestSupport.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"

#include <gtest/gtest.h>

namespace {

using VS = VoValueSource;
using MR = VoMergeRule;

// A defined value decodes a new layer; the table gives what it holds after.
TEST(VoValueTypeTest, NumericMergeRules) {
    // takesSource says whether the merge counts as a change. It can differ between rows with equal
    // numbers: 5 over 5 is a change under Default but not under Max.
    struct Case {
        MR rule;
        int current;
        int incoming;
        int expected;
        bool takesSource;
    } cases[] = {
        {MR::Default, 5, 5, 5, true}, {MR::Replace, 5, 3, 3, true}, {MR::MergeChildren, 5, 3, 3, true},
        {MR::Max, 5, 5, 5, false},    {MR::Max, 5, 3, 5, false},    {MR::Max, 5, 7, 7, true},
        {MR::Min, 5, 7, 5, false},    {MR::Min, 5, 5, 5, false},    {MR::Min, 5, -3, -3, true},
    };
    for (const Case& c : cases) {
        VoInt value(c.current, VoValidityChecks::Default);
        value.SetMergeRule(c.rule);
        value.Decode(boost::json::value(c.incoming), VS::Downloaded);
        EXPECT_EQ(value.Value(), c.expected) << ToString(c.rule) << " " << c.incoming;
        // A value built in code starts with CodeDefault, and a layer that loses the merge must
        // leave that in place.
        EXPECT_EQ(value.Source(), c.takesSource ? VS::Downloaded : VS::CodeDefault) << ToString(c.rule);
        EXPECT_EQ(value.DecodeException(), nullptr);
    }
}

TEST(VoValueTypeTest, MergeOfOtherNumberKinds) {
    VoBool flag(false, VoValidityChecks::Default);
    flag.SetMergeRule(MR::Min);
    flag.Decode(boost::json::value(true), VS::Downloaded);
    EXPECT_FALSE(flag.Value()) << "Min keeps false once false";

    // Neither 4.0 > NaN nor 4.0 < NaN holds, so Max finds no reason to replace the current value
    // and the NaN stays.
    VoDouble number(std::nan(""), VoValidityChecks::Default);
    number.SetMergeRule(MR::Max);
    number.Decode(boost::json::value(4.0), VS::Downloaded);
    EXPECT_TRUE(std::isnan(number.Value())) << "comparisons with NaN are false";

    VoDouble same(2.5, VoValidityChecks::Default);
    same.SetMergeRule(MR::Replace);
    same.Decode(boost::json::value(2.5), VS::LocalTest);
    EXPECT_EQ(same.Source(), VS::LocalTest) << "Replace reports a change for an equal number";

    bool changed = false;
    // The static overload is called directly here. A tie under Max is no change, unlike the
    // Replace case above.
    EXPECT_FALSE(VoDouble::Merge(3.0, 3.0, MR::Max, changed));
    EXPECT_FALSE(changed);
    EXPECT_THROW(VoDouble::Merge(1.0, 2.0, MR::Custom, changed), std::invalid_argument);
}

TEST(VoValueTypeTest, UndefinedNullAndReadOnlyTakeTheLayer) {
    // Nothing is held yet, so there is nothing to compare with. Had Max been run against a zero
    // start, the result would be 0 and not -3.
    VoInt undefined;
    undefined.SetMergeRule(MR::Max);
    undefined.Decode(boost::json::value(-3), VS::Downloaded);
    EXPECT_EQ(undefined.Value(), -3);

    // Max would keep 10 over 4 in a plain VoDouble; the read-only kind takes the layer regardless
    // of the rule.
    VoReadOnlyDouble readOnly(10.0, VoValidityChecks::Default);
    readOnly.SetMergeRule(MR::Max);
    readOnly.Decode(boost::json::value(4.0), VS::Downloaded);
    EXPECT_EQ(readOnly.Value(), 4.0);
    EXPECT_EQ(readOnly.Source(), VS::Downloaded);

    VoString nullText(VoString::Text(), VoValidityChecks::Default);
    nullText.SetMergeRule(MR::Custom);  // never reached: a null text takes the layer
    nullText.Decode(boost::json::value("abc"), VS::Downloaded);
    EXPECT_EQ(nullText.Value(), "abc");
    EXPECT_EQ(nullText.DecodeException(), nullptr);
}

TEST(VoValueTypeTest, CustomRuleWithoutCustomMergeFailsTheDecode) {
    VoInt value(5, VoValidityChecks::Default);
    value.SetMergeRule(MR::Custom);
    // Decode does not throw. The error is stored on the value, and both the old number and its
    // source survive.
    value.Decode(boost::json::value(9), VS::Downloaded);
    EXPECT_EQ(value.Value(), 5);
    EXPECT_EQ(value.Source(), VS::CodeDefault);
    ASSERT_NE(value.DecodeException(), nullptr);
    EXPECT_EQ(value.DecodeException()->message, "No custom merge rule is defined for type=VoInt");

    VoString text("a");
    text.SetMergeRule(MR::Custom);
    text.Decode(boost::json::value("b"), VS::Downloaded);
    ASSERT_NE(text.DecodeException(), nullptr);
    EXPECT_EQ(text.DecodeException()->message, "No custom merge rule is defined for type=VoString");
}

// A custom merge must set changed itself as well as return the result. This one keeps the smaller
// number: 9 over 5 leaves 5 unchanged, then 2 over 5 gives 2 and takes the source.
class KeepEarlier : public VoInt {
public:
    using VoInt::VoInt;

protected:
    int32_t CustomMerge(const int32_t& currentValue, int32_t newValue, bool& changed) override {
        changed = newValue < currentValue;
        return changed ? newValue : currentValue;
    }
};

TEST(VoValueTypeTest, CustomMergeOverride) {
    KeepEarlier value(5, VoValidityChecks::Default);
    value.SetMergeRule(MR::Custom);
    value.Decode(boost::json::value(9), VS::Downloaded);
    EXPECT_EQ(value.Value(), 5);
    value.Decode(boost::json::value(2), VS::Downloaded);
    EXPECT_EQ(value.Value(), 2);
    EXPECT_EQ(value.Source(), VS::Downloaded);
}

TEST(VoValueTypeTest, UnknownRuleLogsAndReplaces) {
    LogCapture log;
    VoFloat value(1.0f, VoValidityChecks::Default);
    // The cast makes a rule outside the named ones, which has to end in a log entry and a plain
    // replace, not in a failed decode.
    value.SetMergeRule(static_cast<MR>(9));
    value.Decode(boost::json::value(0.5), VS::Downloaded);
    EXPECT_EQ(value.Value(), 0.5f);
    auto entries = log.sink->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].text.find("Invalid VoMergeRule value=9"), std::string::npos) << entries[0].text;

    VoString text("a");
    text.SetMergeRule(static_cast<MR>(7));
    text.Decode(boost::json::value("b"), VS::Downloaded);
    EXPECT_EQ(text.Value(), "b");
    // The sink keeps collecting through the whole test: one entry from the float and one from the
    // text.
    EXPECT_EQ(log.sink->Entries().size(), 2u);
}

TEST(VoValueTypeTest, TextRulesAlwaysTakeTheNewText) {
    for (MR rule : {MR::Default, MR::Replace, MR::MergeChildren, MR::Max, MR::Min}) {
        // The texts are picked so that Max would show: by ordering, "zzz" would beat "aaa", yet
        // the new text is expected.
        VoString text("zzz");
        text.SetMergeRule(rule);
        text.Decode(boost::json::value("aaa"), VS::Downloaded);
        EXPECT_EQ(text.Value(), "aaa") << ToString(rule);
        EXPECT_EQ(text.Source(), VS::Downloaded);
    }
}

}  // namespace
