/*
 * Checks integer config values: how JSON numbers are converted, which number a reset or a repair
 * takes from the validator, and which conversions are refused. Boolean and floating-point values
 * appear where their conversions need the same care. Several tests read Source next to Value,
 * because a decode, a reset and a repair each leave their own mark there.
 */
#include "engine/config/values/VoInt.h"

#include "VoValueTestSupport.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoDouble.h"

#include <gtest/gtest.h>

namespace {

using VS = VoValueSource;

// Holds only if SetValue can be called with an int, which lets a test check at compile time that a
// type does not offer it.
template <class V>
concept CanAssign = requires(V& v) {
    v.SetValue(1);
};

TEST(VoIntTest, DecodeCutsTowardZeroAndSaturates) {
    // The last number is the largest unsigned 64-bit one and does not fit a signed 64-bit integer,
    // so it checks saturation for that kind of JSON number as well.
    struct Case {
        const char* json;
        int32_t expected;
    } cases[] = {
        {"2.9", 2},
        {"-2.9", -2},
        {"1e10", 2147483647},
        {"-1e10", -2147483648},
        {"7", 7},
        {"18446744073709551615", 2147483647},
    };
    for (const Case& c : cases) {
        VoInt value;
        value.Decode(boost::json::parse(c.json), VS::Downloaded);
        EXPECT_EQ(value.Value(), c.expected) << c.json;
        EXPECT_EQ(value.Source(), VS::Downloaded);
    }
    // A number in quotes is not converted. The held 1 stays, and the failure is stored in the
    // value instead of being thrown.
    VoInt quoted(1, VoValidityChecks::Default);
    quoted.Decode(boost::json::value("2"), VS::Downloaded);
    EXPECT_EQ(quoted.Value(), 1);
    ASSERT_NE(quoted.DecodeException(), nullptr);
}

TEST(VoIntTest, ResetByChecks) {
    struct Case {
        std::shared_ptr<VoInt> value;
        int32_t expected;
    } cases[] = {
        {std::make_shared<VoInt>(VoValidityChecks::Positive), 0},
        {std::make_shared<VoInt>(3, VoValidityChecks::Positive), 3},
        {std::make_shared<VoInt>(VoValidityChecks::Negative), -2147483648},
        {std::make_shared<VoInt>(std::make_shared<const VoValidator>(5, 10)), 5},
        {std::make_shared<VoInt>(std::make_shared<const VoValidator>(-2.7, 10.0)), -2},
        {std::make_shared<VoInt>(VoValidityChecks::Optional), 0},
    };
    for (const Case& c : cases) {
        c.value->SetToDefault(VS::AppBundle);
        EXPECT_EQ(c.value->Value(), c.expected);
        EXPECT_EQ(c.value->Source(), VS::AppBundle);
    }
}

TEST(VoIntTest, FixUsesTheRangeMinimum) {
    auto root = std::make_shared<TestContainer>(VoValueNativeType::Dictionary, true);
    auto value = root->Add("Level", std::make_shared<VoInt>(std::make_shared<const VoValidator>(5, 10)));
    // The value was never set, so the repair has to supply one, and it marks the result both as
    // unsaved and as needing upload.
    value->ValidateInner(VoValidationMode::Fix);
    EXPECT_EQ(value->Value(), 5);
    EXPECT_EQ(value->Source(), VS::UnsavedChanges | VS::RequiresUpload);
}

TEST(VoIntTest, EncodeAndConversions) {
    VoInt value(-12, VoValidityChecks::Default);
    EXPECT_EQ(value.ToJsonString(0, VS::Any), "-12");
    // The source acts as a filter: this value was not downloaded, so asking for downloaded values
    // writes nothing.
    EXPECT_EQ(value.ToJsonString(0, VS::Downloaded), "");
    EXPECT_EQ(value.AsString(), "-12");
    EXPECT_EQ(value.AsDouble(), -12.0);
    EXPECT_THROW(value.AsBool(), VoValueConversionException);
    EXPECT_EQ(value.NativeType(), VoValueNativeType::Int);
    EXPECT_EQ(VoInt::ToNative(&value), -12);

    VoBool flag(true, VoValidityChecks::Default);
    EXPECT_TRUE(flag.AsBool());
    EXPECT_EQ(flag.ToJsonString(0, VS::Any), "true");
    EXPECT_THROW(flag.AsString(), VoValueConversionException);
    // The number 1 is not read as true; the message names the expected and the found JSON type.
    flag.Decode(boost::json::value(1), VS::Downloaded);
    ASSERT_NE(flag.DecodeException(), nullptr);
    EXPECT_EQ(flag.DecodeException()->message, "Expected=Boolean; Found=Number");

    VoDouble tenth(0.1, VoValidityChecks::Default);
    EXPECT_EQ(tenth.ToJsonString(0, VS::Any), "0.1");
    EXPECT_EQ(tenth.AsString(), "0.1");
}

TEST(VoIntTest, ReadOnlyValues) {
    VoReadonlyInt value(4, VoValidityChecks::Default);
    EXPECT_TRUE(value.IsReadonly());
    // Read-only bars SetValue alone; the decode below still replaces the number.
    static_assert(!CanAssign<VoReadonlyInt> && CanAssign<VoInt>, "read-only values cannot be assigned");
    value.Decode(boost::json::value(9), VS::AppBundle);
    EXPECT_EQ(value.Value(), 9);
}

}  // namespace
