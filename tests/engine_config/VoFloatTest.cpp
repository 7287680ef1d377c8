/*
 * Checks which value a float or double takes when reset under a validity check or range, and how
 * decoding narrows JSON numbers to float.
 */
#include "engine/config/values/VoFloat.h"

#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoJsonDom.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using VS = VoValueSource;

TEST(VoFloatTest, ResetToTheMostNegativeFiniteFloat) {
    VoFloat value(VoValidityChecks::Negative);
    value.SetToDefault(VS::AppBundle);
    // The expected value is lowest(), not min(), because min() for a floating type is the smallest
    // positive normal number.
    EXPECT_EQ(value.Value(), std::numeric_limits<float>::lowest());
    EXPECT_TRUE(std::isfinite(value.Value()));

    VoDouble wide(VoValidityChecks::Negative);
    wide.SetToDefault(VS::AppBundle);
    EXPECT_EQ(wide.Value(), std::numeric_limits<double>::lowest());

    VoFloat positive(VoValidityChecks::Positive);
    positive.SetToDefault(VS::AppBundle);
    EXPECT_EQ(positive.Value(), 0.0f);
    VoFloat ranged(std::make_shared<const VoValidator>(0.1, 1.0));
    ranged.SetToDefault(VS::AppBundle);
    // The validator's bounds are given as doubles, so the reset value is the lower bound 0.1
    // narrowed to float, which is exactly 0.1f.
    EXPECT_EQ(ranged.Value(), 0.1f);
}

TEST(VoFloatTest, DecodeRoundsToFloat) {
    VoFloat value;
    value.Decode(boost::json::parse("0.1"), VS::Downloaded);
    EXPECT_EQ(value.Value(), 0.1f);
    value.Decode(boost::json::parse("1e39"), VS::Downloaded);
    // 1e39 is past the largest float, about 3.4e38, so the decoded value is infinity and not a
    // clamped maximum.
    EXPECT_TRUE(std::isinf(value.Value()));
    value.Decode(boost::json::parse("3"), VS::Downloaded);
    EXPECT_EQ(value.Value(), 3.0f);
    EXPECT_EQ(value.AsString(), "3");
}

}  // namespace
