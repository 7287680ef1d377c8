/*
 * Compares the text helpers of VoStringExtensions with literal expected results. Formatting runs
 * from a table in which a row holds a format, three arguments and the expected text; the other
 * helpers get a small table or direct calls. The tests share no state, and the tables stream their
 * input on failure, since the rows of a table share one assertion line.
 */
#include "engine/core/base/VoStringExtensions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

// An empty VoArg stands for an argument that was not given. It still prints as nothing when
// another argument is present: "{0} of {1}" with just 3 gives "3 of ".
struct FormatCase {
    const char* format;
    VoArg a0, a1, a2;
    const char* expected;
};

TEST(VoStringExtensionsTest, FormatSafeTable) {
    // A named string, so that one row passes a std::string instead of a literal and the text
    // outlives the table whatever VoArg keeps of it.
    const std::string text = "abc";
    const FormatCase cases[] = {
        {"{0} of {1}", 3, {}, {}, "3 of "},
        {"{0}-{1}-{2}", "a", "b", "c", "a-b-c"},
        {"{2}{1}{0}", 1, 2, 3, "321"},
        {"{0}{0}", text, {}, {}, "abcabc"},
        // No arguments at all: the format comes back untouched, braces included.
        {"{{literal}} {0}", {}, {}, {}, "{{literal}} {0}"},
        {"{{x}} {0}", 1, {}, {}, "{x} 1"},
        // Malformed or out of range: unchanged.
        {"{3}", 1, {}, {}, "{3}"},
        {"{0", 1, {}, {}, "{0"},
        {"0}", 1, {}, {}, "0}"},
        {"{a}", 1, {}, {}, "{a}"},
        {"{}", 1, {}, {}, "{}"},
        {"{0:Q}", 1, {}, {}, "{0:Q}"},
        {"{0:D2}", 1.5, {}, {}, "{0:D2}"},
        // Alignment.
        {"[{0,5}]", 42, {}, {}, "[   42]"},
        {"[{0,-5}]", 42, {}, {}, "[42   ]"},
        {"[{0,2}]", "long", {}, {}, "[long]"},
        {"[{0,6:F1}]", 2.26, {}, {}, "[   2.3]"},
        // Numeric formats, invariant culture.
        {"{0:D2}", 5, {}, {}, "05"},
        {"{0:D3}", -7, {}, {}, "-007"},
        {"{0:N0}", 1234567, {}, {}, "1,234,567"},
        {"{0:N2}", 1234.5, {}, {}, "1,234.50"},
        {"{0:N2}", 1234, {}, {}, "1,234.00"},
        // An exact half rounds away from zero; a near half by its binary value.
        {"{0:N2}", 4.125, {}, {}, "4.13"},
        {"{0:N2}", -0.125, {}, {}, "-0.13"},
        {"{0:N2}", 1.005, {}, {}, "1.00"},
        {"{0:N0}", 2.5, {}, {}, "3"},
        {"{0:N0}", 999999.5, {}, {}, "1,000,000"},
        {"{0:F1}", 0.25, {}, {}, "0.3"},
        {"{0:F2}", 3.14159, {}, {}, "3.14"},
        {"{0:F0}", 0.4, {}, {}, "0"},
        {"{0:F2}", -0.001, {}, {}, "0.00"},
        {"{0:X}", 255, {}, {}, "FF"},
        {"{0:x4}", 255, {}, {}, "00ff"},
        {"{0:X}", -1, {}, {}, "FFFFFFFF"},
        {"{0:X}", std::int64_t{-1}, {}, {}, "FFFFFFFFFFFFFFFF"},
        {"{0:E2}", 12345.0, {}, {}, "1.23E+004"},
        {"{0:P1}", 0.125, {}, {}, "12.5 %"},
        {"{0:00}:{1:00}", 5, 7, {}, "05:07"},
        {"{0:#,##0}", 1234567, {}, {}, "1,234,567"},
        {"{0:0.0#}", 2.5, {}, {}, "2.5"},
        {"{0:G}", 0.1f, {}, {}, "0.1"},
        // Texts and bools ignore a format.
        {"{0:D2}", "x", {}, {}, "x"},
        {"{0} {1}", true, false, {}, "True False"},
        {"{0}", UINT64_MAX, {}, {}, "18446744073709551615"},
        {"{0}", INT64_MIN, {}, {}, "-9223372036854775808"},
    };
    // Three arguments are passed for each row. With all of them empty, doubled braces stay
    // doubled; a single given argument is enough to turn "{{x}}" into "{x}".
    for (const FormatCase& c : cases) {
        EXPECT_EQ(VoStringExtensions::FormatSafe(c.format, c.a0, c.a1, c.a2), c.expected) << c.format;
    }
}

TEST(VoStringExtensionsTest, FormatSafeMissingFormatIsEmpty) {
    // Null yields an empty text even though an argument is present.
    EXPECT_EQ(VoStringExtensions::FormatSafe(static_cast<const char*>(nullptr), 1), "");
    EXPECT_EQ(VoStringExtensions::FormatSafe({}), "");
}

TEST(VoStringExtensionsTest, WrapInQuotes) {
    EXPECT_EQ(VoStringExtensions::WrapInQuotes(static_cast<const char*>(nullptr)), "\"\"");
    EXPECT_EQ(VoStringExtensions::WrapInQuotes(""), "\"\"");
    // A lone quote already starts and ends with a quote, so it is left as it is.
    EXPECT_EQ(VoStringExtensions::WrapInQuotes("\""), "\"");
    EXPECT_EQ(VoStringExtensions::WrapInQuotes("\"done\""), "\"done\"");
    // Ends with a quote but does not start with one, so both outer quotes are added and the inner
    // one is kept, neither merged nor doubled.
    EXPECT_EQ(VoStringExtensions::WrapInQuotes("a\""), "\"a\"\"");
    EXPECT_EQ(VoStringExtensions::WrapInQuotes("word"), "\"word\"");
}

TEST(VoStringExtensionsTest, SplitCamelCase) {
    // A run of capitals breaks before its last letter when a lower-case one follows: XMLParser
    // gives XML and Parser. A digit causes no break, so Server2Go stays whole.
    const std::pair<const char*, const char*> cases[] = {
        {"XMLParser", "XML Parser"},
        {"SplitCamelCase", "Split Camel Case"},
        {"ABC", "ABC"},
        {"", ""},
        {"lower", "lower"},
        {"aB", "a B"},
        {"MyHTTPServer2Go", "My HTTP Server2Go"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(VoStringExtensions::SplitCamelCase(input), expected) << input;
    }
}

TEST(VoStringExtensionsTest, RemoveSpacesAndEscape) {
    // Just the space character goes; the tab stays.
    EXPECT_EQ(VoStringExtensions::RemoveSpaces(" a b\tc "), "ab\tc");
    // The ampersands of the new entities must not be escaped again, or "&lt;" would come out as
    // "&amp;lt;".
    EXPECT_EQ(VoStringExtensions::Escape("<a href=\"x\">Tom & Jerry's</a>"),
              "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&apos;s&lt;/a&gt;");
    EXPECT_EQ(VoStringExtensions::Escape(""), "");
}

}  // namespace
