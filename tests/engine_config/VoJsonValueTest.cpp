#include "engine/config/values/VoJsonValue.h"

#include "engine/config/VoJsonDom.h"
#include "engine/config/VoValidator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using VS = VoValueSource;

boost::json::value Parse(const char* text) { return boost::json::parse(text); }

std::shared_ptr<VoJsonValue> Decoded(const char* text, VoValueSource source = VS::Downloaded) {
    auto value = std::make_shared<VoJsonValue>();
    value->Decode(Parse(text), source);
    return value;
}

}  // namespace

TEST(VoJsonValueTest, KindsOfTheHeldNode) {
    struct Case {
        const char* text;
        VoJsonType jsonType;
        VoValueNativeType nativeType;
        bool empty;
    };
    const Case cases[] = {
        {"[1, 2]", VoJsonType::Array, VoValueNativeType::List, false},
        {"[]", VoJsonType::Array, VoValueNativeType::List, true},
        {"{\"a\": 1}", VoJsonType::Object, VoValueNativeType::Dictionary, false},
        {"{}", VoJsonType::Object, VoValueNativeType::Dictionary, true},
        {"\"text\"", VoJsonType::String, VoValueNativeType::String, false},
        {"\"\"", VoJsonType::String, VoValueNativeType::String, false},
        {"1.5", VoJsonType::Number, VoValueNativeType::Double, false},
        {"-3", VoJsonType::Number, VoValueNativeType::Double, false},
        {"true", VoJsonType::Boolean, VoValueNativeType::Bool, false},
    };
    for (const Case& c : cases) {
        auto value = Decoded(c.text);
        EXPECT_EQ(value->JsonType(), c.jsonType) << c.text;
        EXPECT_EQ(value->NativeType(), c.nativeType) << c.text;
        EXPECT_EQ(value->IsEmpty(), c.empty) << c.text;
        EXPECT_EQ(value->Source(), VS::Downloaded) << c.text;
    }

    auto none = std::make_shared<VoJsonValue>();
    EXPECT_EQ(none->JsonType(), VoJsonType::Unknown);
    EXPECT_EQ(none->NativeType(), VoValueNativeType::Dictionary);
    EXPECT_FALSE(none->IsEmpty());
}

TEST(VoJsonValueTest, ReadsOnlyTheKindItHolds) {
    auto array = Decoded("[1, 2]");
    EXPECT_THROW((void)array->AsDouble(), VoValueConversionException);
    EXPECT_THROW((void)array->AsBool(), VoValueConversionException);
    EXPECT_THROW((void)array->AsString(), VoValueConversionException);
    EXPECT_THROW((void)array->AsJsonDictionary(), VoValueConversionException);
    EXPECT_EQ(array->AsJsonList().size(), 2u);
    // The node accessors are not the container views.
    EXPECT_THROW((void)array->AsList(), VoValueConversionException);

    EXPECT_DOUBLE_EQ(Decoded("2.5")->AsDouble(), 2.5);
    EXPECT_EQ(Decoded("7")->AsInt(), 7);
    EXPECT_TRUE(Decoded("true")->AsBool());
    EXPECT_EQ(Decoded("\"hi\"")->AsString().value_or(""), "hi");
    EXPECT_EQ(Decoded("{\"k\": 1}")->AsJsonDictionary().size(), 1u);
    EXPECT_THROW((void)std::make_shared<VoJsonValue>()->AsDouble(), VoValueConversionException);
}

TEST(VoJsonValueTest, JsonNullLeavesTheValueUndefined) {
    auto value = Decoded("null", VS::AppBundle);
    EXPECT_TRUE(value->IsUndefined());
    EXPECT_EQ(value->JsonType(), VoJsonType::Unknown);
    EXPECT_EQ(value->ToJsonString(4), "");
}

TEST(VoJsonValueTest, EncodeGivesTheDecodedNodeBack) {
    const boost::json::value node = Parse("{\"b\": [1, 2.5, \"x\"], \"a\": {\"n\": null}}");
    auto value = std::make_shared<VoJsonValue>();
    value->Decode(node, VS::Downloaded);

    std::optional<boost::json::value> encoded = value->Encode(VS::Downloaded);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(*encoded, node);
    EXPECT_FALSE(value->Encode(VS::AppBundle).has_value());
    EXPECT_EQ(value->ToJsonString(0), "{\"b\":[1,2.5,\"x\"],\"a\":{\"n\":null}}");
    EXPECT_EQ(value->ToJsonString(2), "{\n  \"b\": [\n    1,\n    2.5,\n    \"x\"\n  ],\n  \"a\": {\n    \"n\": null\n  }\n}");

    // A later decode replaces the node whatever the merge rule.
    value->SetMergeRule(VoMergeRule::Max).Decode(Parse("3"), VS::AppBundle);
    EXPECT_EQ(value->ToJsonString(0), "3");
    EXPECT_EQ(value->Source(), VS::AppBundle);
}

TEST(VoJsonValueTest, DefaultNodeOrNone) {
    auto value = std::make_shared<VoJsonValue>();
    auto node = std::make_shared<boost::json::value>(Parse("[true]"));
    value->SetDefault(node, false);
    value->Decode(Parse("1"), VS::Downloaded);
    value->SetToDefault(VS::CodeDefault);
    EXPECT_EQ(value->Value(), node);
    EXPECT_EQ(value->Source(), VS::CodeDefault);

    auto plain = std::make_shared<VoJsonValue>();
    plain->Decode(Parse("1"), VS::Downloaded);
    plain->SetToDefault(VS::CodeDefault);
    EXPECT_EQ(plain->Value(), nullptr);
    EXPECT_FALSE(plain->Encode(VS::Any).has_value());
    EXPECT_EQ(plain->ToJsonString(0), "");
    EXPECT_EQ(plain->ToLogString(VS::Any, false), "null");
}

// A node with members has no container view; validation still answers.
TEST(VoJsonValueTest, ValidationOfEveryNodeKind) {
    struct Case {
        const char* text;
        VoValidityChecks checks;
        VoValidStatus status;
    };
    const Case cases[] = {
        {"{\"a\": 1, \"b\": 2}", VoValidityChecks::Default, VoValidStatus::Valid},
        {"[1]", VoValidityChecks::Default, VoValidStatus::Valid},
        {"[]", VoValidityChecks::NotEmpty, VoValidStatus::Empty},
        {"{}", VoValidityChecks::Default, VoValidStatus::Valid},
        {"-1", VoValidityChecks::Positive, VoValidStatus::LessThanMinimum},
        {"\"x\"", VoValidityChecks::Default, VoValidStatus::Valid},
        {"null", VoValidityChecks::Default, VoValidStatus::Undefined},
        {"null", VoValidityChecks::Optional, VoValidStatus::Valid},
    };
    for (const Case& c : cases) {
        auto value = std::make_shared<VoJsonValue>(c.checks);
        value->Decode(Parse(c.text), VS::Downloaded);
        value->Validate(VoValidationMode::Silent, true);
        EXPECT_EQ(value->ValidStatus(), c.status) << c.text;
        EXPECT_EQ(value->Checks(), c.checks) << c.text;
    }

    // A ranged validator counts the members.
    auto ranged = std::make_shared<VoJsonValue>(std::make_shared<VoValidator>(0, 1));
    ranged->Decode(Parse("[1, 2, 3]"), VS::Downloaded);
    ranged->Validate(VoValidationMode::Silent, true);
    EXPECT_EQ(ranged->ValidStatus(), VoValidStatus::GreaterThanMaximum);
}
