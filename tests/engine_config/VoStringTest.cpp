/*
 * Checks the plain string value, above all the difference between null, empty and undefined. A
 * value can be defined and still hold null, and a null default is as real as a text one. The tests
 * decode JSON nodes, reset to defaults and encode again, watching that the source follows each
 * successful step and stays put after a failed one.
 */
#include "engine/config/values/VoString.h"

#include "VoValueTestSupport.h"

#include <gtest/gtest.h>

namespace {

using VS = VoValueSource;

TEST(VoStringTest, NullIsNotEmpty) {
    VoString empty("");
    // A Text without content is passed as the default, so this value is defined from code and
    // holds null.
    VoString null(VoString::Text(), VoValidityChecks::Default);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_FALSE(null.IsEmpty());
    EXPECT_TRUE(null.IsNull());
    EXPECT_TRUE(null.IsNullOrUndefined()) << "null even while defined";
    EXPECT_EQ(null.Source(), VS::CodeDefault);
    EXPECT_FALSE(null.AsString().has_value());
    EXPECT_EQ(VoString::ToNative(nullptr), std::nullopt);
}

// A null default, a text default given later and a null one again: each is
// the default a reset applies.
TEST(VoStringTest, ADefaultChangedBetweenNullAndATextIsTheOneAResetApplies) {
    VoString value(VoString::Text(), VoValidityChecks::Default);
    EXPECT_TRUE(value.HasDefault());
    value.Decode(boost::json::value("decoded"), VS::Downloaded);
    value.SetToDefault(VS::LocalTest);
    EXPECT_EQ(value.Value(), std::nullopt);
    EXPECT_EQ(value.Source(), VS::LocalTest);

    for (const VoString::Text& next : {VoString::Text("later"), VoString::Text(), VoString::Text("")}) {
        value.SetDefault(next, false);
        // Decoding other text before each reset makes sure that the value seen afterwards comes
        // from the reset and not from the round before.
        value.Decode(boost::json::value("decoded"), VS::Downloaded);
        value.SetToDefault(VS::AppBundle);
        EXPECT_EQ(value.Value(), next);
    }
}

TEST(VoStringTest, NullEncodesAsJsonNullAndDecodesAsUndefined) {
    VoString value(VoString::Text(), VoValidityChecks::Default);
    EXPECT_EQ(value.ToJsonString(0, VS::Any), "null");
    // Null is written as JSON null but does not survive a round trip: reading it back gives an
    // undefined value.
    value.Decode(boost::json::value(nullptr), VS::Downloaded);
    EXPECT_TRUE(value.IsUndefined());

    value.Decode(boost::json::value("h\xc3\xa9llo \"q\""), VS::Downloaded);
    EXPECT_EQ(value.Value(), "h\xc3\xa9llo \"q\"");
    EXPECT_EQ(value.ToJsonString(0, VS::Any), "\"h\xc3\xa9llo \\\"q\\\"\"");

    // A number is refused. The error is kept on the value, and the source remains that of the last
    // decode that worked.
    value.Decode(boost::json::value(3), VS::LocalTest);
    ASSERT_NE(value.DecodeException(), nullptr);
    EXPECT_EQ(value.DecodeException()->message, "Expected=String; Found=Number");
    EXPECT_EQ(value.Source(), VS::Downloaded);
}

TEST(VoStringTest, ResetAndReadOnly) {
    VoString withDefault("dflt");
    withDefault.SetValue(std::string("other"));
    withDefault.SetToDefault(VS::AppBundle);
    EXPECT_EQ(withDefault.Value(), "dflt");
    VoString without;
    without.SetValue(std::string("x"));
    // With no declared default, a reset leaves no text behind.
    without.SetToDefault(VS::AppBundle);
    EXPECT_FALSE(without.Value().has_value());

    VoReadOnlyString fixed("a");
    EXPECT_TRUE(fixed.IsReadonly());
    // Read-only does not block decoding: data may still replace the text.
    fixed.Decode(boost::json::value("b"), VS::AppBundle);
    EXPECT_EQ(fixed.Value(), "b");
}

TEST(VoStringTest, FluentSetters) {
    auto root = std::make_shared<TestContainer>(VoValueNativeType::Dictionary, true);
    auto value = root->Add("Name", std::make_shared<VoString>("a"));
    // The setter returns the value itself, so calls can be chained. The container has sync on,
    // which makes the child's own switch the reason for the result below.
    value->SetMergeRule(VoMergeRule::Max).DisableSync();
    EXPECT_EQ(value->MergeRule(), VoMergeRule::Max);
    EXPECT_FALSE(value->SyncEnabled());
}

}  // namespace
