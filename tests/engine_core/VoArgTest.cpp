/*
 * Pins the text VoArg gives for each kind of value, and its rules for absence, null and equality.
 * The number tests call the static text helpers directly, while the others wrap a value in a VoArg
 * and ask it. An argument refers to a live engine object, so its answers can change after it was
 * built.
 */
#include "engine/core/base/VoArg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "TestObjects.h"

namespace {

struct Named {
    std::string ToString() const { return "named"; }
};

// Has no ToString, so the underlying number is printed. With an 8-bit underlying type, 7 must
// still come out as the digit and not as a character code.
enum class Plain : std::uint8_t { A = 7 };
enum class Spoken { Yes = 1 };
// A free function beside the enum, so argument-dependent lookup finds it even though the VoArg
// header was included earlier.
std::string ToString(Spoken) { return "Yes!"; }

TEST(VoArgTest, DoubleTextMatchesShortestRoundTripRules) {
    // Plain digits last up to 1e14 and the exponent form starts at 1e15. On the small side 0.0001
    // stays plain and 0.00001 becomes 1E-05, with at least two exponent digits. Negative zero
    // keeps its sign.
    const std::pair<double, const char*> cases[] = {
        {0.1, "0.1"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {-0.0, "-0"},
        {100.0, "100"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {1.5e20, "1.5E+20"},
        {123456789012345678.0, "1.2345678901234568E+17"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.25e-7, "1.25E-07"},
        {1e100, "1E+100"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::nan(""), "NaN"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(VoArg::DoubleText(value), expected) << expected;
}

TEST(VoArgTest, FloatTextUsesItsOwnPrecision) {
    EXPECT_EQ(VoArg::FloatText(0.1f), "0.1");
    // Widening the float to double first would expose digits beyond float precision, so the
    // shortest text has to be found for the float itself.
    EXPECT_EQ(VoArg::FloatText(1.0f / 3.0f), "0.33333334");
    // This is larger than 1e7 yet stays plain, so the switch to exponent form depends on the
    // significant digits too and not on size alone.
    EXPECT_EQ(VoArg::FloatText(16777216.0f), "16777216");
    EXPECT_EQ(VoArg::FloatText(1e7f), "1E+07");
    EXPECT_EQ(VoArg::FloatText(3.4028235e38f), "3.4028235E+38");
}

TEST(VoArgTest, TextsOfEachKind) {
    std::string owned = "owned";
    const char* nullText = nullptr;
    auto named = std::make_shared<Named>();
    testobjects::Doomable engineObject("Thing");
    EXPECT_TRUE(VoArg().IsAbsent());
    EXPECT_TRUE(VoArg(nullptr).IsAbsent());
    EXPECT_TRUE(VoArg(nullText).IsAbsent());
    EXPECT_TRUE(VoArg(std::shared_ptr<Named>()).IsAbsent());
    EXPECT_EQ(VoArg(owned).ToString(), "owned");
    EXPECT_EQ(VoArg(std::string_view("view")).ToString(), "view");
    EXPECT_EQ(VoArg(true).ToString(), "True");
    EXPECT_EQ(VoArg(false).ToString(), "False");
    EXPECT_EQ(VoArg('c').ToString(), "c");
    // std::int8_t is a character type on the usual platforms, so it must be kept apart from char,
    // which prints as a letter.
    EXPECT_EQ(VoArg(std::int8_t{-3}).ToString(), "-3");
    EXPECT_EQ(VoArg(42u).ToString(), "42");
    EXPECT_EQ(VoArg(0.1f).ToString(), "0.1");
    EXPECT_EQ(VoArg(Plain::A).ToString(), "7");
    EXPECT_EQ(VoArg(Spoken::Yes).ToString(), "Yes!");
    EXPECT_EQ(VoArg(named).ToString(), "named");
    EXPECT_EQ(VoArg(*named).ToString(), "named");
    EXPECT_EQ(VoArg(&engineObject).ToString(), "Thing (testobjects::Doomable)");
}

TEST(VoArgTest, DestroyedEngineObjectReadsAsNull) {
    auto object = std::make_shared<testobjects::Doomable>("Gone");
    VoArg arg(object);
    EXPECT_FALSE(arg.IsNull());
    object->Destroy();
    EXPECT_TRUE(arg.IsNull());
    // Null and absent differ: a destroyed object was still given as an argument, whereas a null
    // pointer counts as no argument.
    EXPECT_FALSE(arg.IsAbsent());
    EXPECT_EQ(arg.GetEngineObject(), nullptr);
    EXPECT_EQ(arg.ToString(), "null");
}

TEST(VoArgTest, EqualsComparesValuesAndIdentity) {
    Named a, b;
    std::string left = "x";
    EXPECT_TRUE(VoArg(left).Equals(VoArg("x")));
    EXPECT_TRUE(VoArg(5).Equals(VoArg(5u)));
    // Both sides have the same 64 bits, so a comparison of raw bits would wrongly call them equal.
    // The sign has to take part.
    EXPECT_FALSE(VoArg(-1).Equals(VoArg(UINT64_MAX)));
    EXPECT_FALSE(VoArg(5).Equals(VoArg(5.0)));
    // An object and a pointer to it compare by address, so a equals &a but not b, though both
    // print the same text.
    EXPECT_TRUE(VoArg(a).Equals(VoArg(&a)));
    EXPECT_FALSE(VoArg(a).Equals(VoArg(b)));
}

}  // namespace
