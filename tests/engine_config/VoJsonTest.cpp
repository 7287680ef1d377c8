/*
 * Checks reading and writing of JSON as text, as a stream of writer calls and as files. The
 * fixture installs CaptureError as the shared error handler, which collects messages in
 * reportedErrors, and gives each test a temporary folder of its own; TearDown undoes both. Many
 * tests go from text to value and back, so the parser confirms what the writer produced.
 * VoJsonTextWriter is also driven directly, and its output compared with standard number
 * conversion, with escapes spelled out by hand and with whole documents.
 */
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/config/values/VoJsonDom.h"

namespace {

// Kept outside the fixture because the handler is a plain function pointer and cannot carry a
// reference to the running test.
std::vector<std::string> reportedErrors;

// The message is only a view, so it is copied into a string that lasts beyond the call.
void CaptureError(std::string_view message) { reportedErrors.emplace_back(message); }

class VoJsonTest : public testing::Test {
protected:
    void SetUp() override {
        // Cleared before each test, so the counts checked later belong to that test alone.
        reportedErrors.clear();
        VoJson::SetErrorHandler(&CaptureError);
        // Process id and test name together keep apart tests that run at the same time in separate
        // processes.
        _folder =
            std::filesystem::temp_directory_path() / ("vojson_" + std::to_string(::getpid()) + "_" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run may have ended without TearDown and left files behind, which would upset
        // the tests that count folder entries.
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
    }
    void TearDown() override {
        // Passing null brings back the default handler, so later tests do not go on reporting into
        // this list.
        VoJson::SetErrorHandler(nullptr);
        std::filesystem::remove_all(_folder);
    }

    std::string PathOf(const std::string& name) const { return (_folder / name).string(); }

    // Reads the raw bytes without going through VoJson, because its own reader drops the byte
    // order mark that some tests need to see.
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Fatal gtest assertions need a function returning void, so a failed parse is recorded here
    // and a null value returned, and the calling test goes on.
    static boost::json::value ParseOrFail(std::string_view text) {
        VoJsonParseResult result = VoJson::Parse(text);
        EXPECT_TRUE(result.Ok()) << result.Error;
        return result.Ok() ? *result.Value : boost::json::value();
    }

    std::filesystem::path _folder;
};

// Gives arrays inside one another with the innermost empty: a depth of 2 is "[[]]". The result is
// twice as long as the depth.
std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

}  // namespace

TEST_F(VoJsonTest, IndentedLayout) {
    boost::json::value value =
        ParseOrFail(R"({"name":"a","list":[1,[],{}],"inner":{"x":true,"y":null},"empty":{},"none":[]})");
    EXPECT_EQ(VoJson::Write(value, 4),
              "{\n"
              "    \"name\": \"a\",\n"
              "    \"list\": [\n"
              "        1,\n"
              "        [],\n"
              "        {}\n"
              "    ],\n"
              "    \"inner\": {\n"
              "        \"x\": true,\n"
              "        \"y\": null\n"
              "    },\n"
              "    \"empty\": {},\n"
              "    \"none\": []\n"
              "}");
    // The indent is a number of spaces for each level, so 3 puts the member at three spaces and
    // the items at six. Empty containers and single values take no line break at all.
    EXPECT_EQ(VoJson::Write(ParseOrFail(R"({"a":[1,2]})"), 3), "{\n   \"a\": [\n      1,\n      2\n   ]\n}");
    EXPECT_EQ(VoJson::Write(ParseOrFail("[]"), 4), "[]");
    EXPECT_EQ(VoJson::Write(ParseOrFail("7"), 4), "7");
}

TEST_F(VoJsonTest, CompactRoundTripKeepsMemberOrder) {
    // The member "z" before "a" would reveal any sorting. The large number fits only an unsigned
    // 64-bit integer, so it would change if read as signed or as a double.
    const std::string text = R"({"z":1,"a":[true,false,null,"s",-5,18446744073709551615,0.25],"m":{"k":{}}})";
    EXPECT_EQ(VoJson::Write(ParseOrFail(text)), text);
    EXPECT_EQ(VoJson::Write(ParseOrFail(text), 0), text);
    // Indenting, reading and writing compactly must give the first text again, so the layout adds
    // nothing but white space.
    EXPECT_EQ(VoJson::Write(ParseOrFail(VoJson::Write(ParseOrFail(text), 4))), text);
}

TEST_F(VoJsonTest, NumbersIntegersAndShortestDoubles) {
    struct Case {
        boost::json::value value;
        const char* text;
    };
    // The smallest signed number is written as a subtraction, because its digits without the sign
    // do not fit a signed 64-bit literal.
    const Case cases[] = {
        {boost::json::value(std::int64_t{-9223372036854775807 - 1}), "-9223372036854775808"},
        {boost::json::value(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
        {boost::json::value(0.1), "0.1"},
        {boost::json::value(2.0), "2"},
        {boost::json::value(-0.0), "-0"},
        {boost::json::value(1e21), "1e+21"},
        {boost::json::value(1e-7), "1e-07"},
        {boost::json::value(123456.789), "123456.789"},
        {boost::json::value(0.30000000000000004), "0.30000000000000004"},
        {boost::json::value(std::numeric_limits<double>::max()), "1.7976931348623157e+308"},
    };
    for (const Case& c : cases) {
        std::string written = VoJson::Write(c.value);
        EXPECT_EQ(written, c.text);
        // Every written double reads back to the same number.
        boost::json::value back = ParseOrFail(written);
        // Compares the numbers and not their JSON kinds, because 2.0 is written as "2" and reads
        // back as an integer.
        EXPECT_EQ(back.to_number<double>(), c.value.to_number<double>()) << written;
    }
    // The text decides the kind: a decimal point makes a double even when the fraction is zero.
    EXPECT_TRUE(ParseOrFail("3").is_int64());
    EXPECT_TRUE(ParseOrFail("3.0").is_double());
    EXPECT_TRUE(reportedErrors.empty());
}

// Doubles are the shortest text that reads back, exactly as std::to_chars
// writes it: short decimals take a quicker way there, every other value the
// general conversion. Around the edges of the quick way: zero's sign, 15 and
// 16 digits, six and seven places, fixed against exponent form (ties go to
// fixed), floats widened to double, neighbours one step away.
TEST_F(VoJsonTest, DoublesAreWhatTheShortestConversionWrites) {
    // No double needs more than 24 characters in shortest form, so 64 bytes always suffice and the
    // error code is not looked at. to_chars writes no terminating zero, hence the string is built
    // from begin and end.
    auto shortest = [](double value) {
        char text[64];
        return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
    };
    // Each value gets a fresh writer, so the text taken holds this number and nothing before it.
    auto written = [](double value) {
        VoJsonTextWriter writer(0);
        writer.Double(value);
        return writer.Take();
    };
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1,
                                  -1,
                                  0.1,
                                  0.5,
                                  1.25,
                                  2.675,
                                  1.005,
                                  0.001,
                                  0.0001,
                                  0.000001,
                                  0.0000015,
                                  1e-7,
                                  123456.789,
                                  123000,
                                  300000,
                                  1e5,
                                  1e6,
                                  999999999999999,
                                  99999999999999.9,
                                  1e15,
                                  1e15 + 2,
                                  123456789012345.6,
                                  0.123456789012345,
                                  1e21,
                                  1e22,
                                  0.30000000000000004,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  static_cast<double>(0.1f),
                                  static_cast<double>(1.1f),
                                  static_cast<double>(16777217.0f)};
    for (int places = 0; places <= 8; ++places) {
        const double scale = std::pow(10.0, places);
        // Divides each group of digits by powers of ten up to 10^8, so 125 gives 125, 12.5, 1.25
        // and on to 0.00000125. The list has 999999999999999 next to 1000000000000000, the step
        // from 15 to 16 digits.
        for (uint64_t digits : {1ull, 5ull, 10ull, 99ull, 125ull, 1001ull, 123456ull, 9999999ull, 100000000000001ull,
                                999999999999999ull, 1000000000000000ull, 1234567890123456ull}) {
            values.push_back(static_cast<double>(digits) / scale);
        }
    }
    // Plain hundredths, millionths and thousands, then floats widened to double. The last need
    // many digits: 0.1f widened is 0.10000000149011612.
    for (int n = 0; n < 20000; ++n) {
        values.push_back(n / 100.0);
        values.push_back(n / 1e6);
        values.push_back(n * 1000.0);
        values.push_back(static_cast<double>(static_cast<float>(n / 1000.0)));
    }
    // The fixed seed and the standard's exact definition of this generator give the same values on
    // every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = random();
        double value;
        // Takes the random bits as a double, which reaches all exponents, very small and very
        // large. Patterns that are infinite or not a number are left out.
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) values.push_back(value);
        // Adds a decimal of up to eight digits with zero to eight places, since random bit
        // patterns hardly ever give a short one.
        values.push_back(static_cast<double>(bits % 100000000) / std::pow(10.0, static_cast<int>(bits % 9)));
    }
    // The size is taken before the loop, which appends to the same vector; testing against the
    // growing size would never end.
    const std::size_t count = values.size();
    for (std::size_t i = 0; i < count; ++i) {
        values.push_back(-values[i]);
        values.push_back(std::nextafter(values[i], 0.0));
        values.push_back(std::nextafter(values[i], std::numeric_limits<double>::infinity()));
    }
    int mismatches = 0;
    for (double value : values) {
        // One step past the largest double: non-finite values have a test of their own.
        if (!std::isfinite(value) || written(value) == shortest(value)) continue;
        // Describes the first ten mismatches only, while the count goes on, so a broad failure
        // does not flood the output.
        if (++mismatches <= 10) ADD_FAILURE() << shortest(value) << " written as " << written(value);
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(reportedErrors.empty());
}

// Keys and texts are checked a word at a time for what needs an escape: each
// kind of byte that does, at every place in texts of every length around the
// word sizes, is escaped as the byte-by-byte rules say, in keys as in values,
// compact or indented.
TEST_F(VoJsonTest, EscapesFoundAtEveryPlaceOfEveryLength) {
    struct Awkward {
        std::string bytes;
        std::string escaped;
    };
    // Quotes, backslashes and control bytes are escaped, while 0x7F, the space and valid UTF-8
    // pass unchanged. The last two entries are invalid UTF-8, a byte that cannot occur and a
    // character cut short, and each becomes the replacement character U+FFFD.
    const Awkward awkward[] = {
        {"\"", "\\\""},
        {"\\", "\\\\"},
        {"\n", "\\n"},
        {"\t", "\\t"},
        {std::string(1, '\0'), "\\u0000"},
        {"\x01", "\\u0001"},
        {"\x1f", "\\u001f"},
        {"\x7f", "\x7f"},
        {" ", " "},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xFF", "\xEF\xBF\xBD"},
        {"\xC3", "\xEF\xBF\xBD"},
    };
    // Writes the text once as a value and once as a key, so both ways through the writer are
    // covered. For "ab" the compact result is {"k":"ab","ab":1}.
    auto expectSame = [&](const std::string& text, const std::string& quoted) {
        for (int indent : {0, 2}) {
            VoJsonTextWriter writer(indent);
            writer.BeginObject();
            writer.Key("k");
            writer.String(text);
            writer.Key(text);
            writer.Int(1);
            writer.EndObject();
            const std::string nl = indent > 0 ? "\n  " : "";
            const std::string colon = indent > 0 ? ": " : ":";
            const std::string expected =
                "{" + nl + "\"k\"" + colon + quoted + "," + nl + quoted + colon + "1" + (indent > 0 ? "\n" : "") + "}";
            EXPECT_EQ(writer.Take(), expected) << "indent " << indent << ", text of " << text.size() << " bytes";
        }
    };
    // Lengths up to 24 bytes span three 8-byte words, so the awkward byte falls on the first and
    // last place of a word as well as in the remainder after it.
    for (std::size_t length = 0; length <= 24; ++length) {
        const std::string plain(length, 'a');
        expectSame(plain, "\"" + plain + "\"");
        for (const Awkward& a : awkward) {
            // The upper end is included, which puts the awkward bytes after the last letter too;
            // there a cut-off character meets the closing quote instead of another letter.
            for (std::size_t at = 0; at <= length; ++at) {
                const std::string text = plain.substr(0, at) + a.bytes + plain.substr(at);
                expectSame(text, "\"" + plain.substr(0, at) + a.escaped + plain.substr(at) + "\"");
            }
        }
    }
    // Each invalid text is reported once per string written.
    EXPECT_FALSE(reportedErrors.empty());
    // The other kinds are escaped or passed on without a report, so a message about anything else
    // fails here.
    for (const std::string& error : reportedErrors) EXPECT_NE(error.find("invalid UTF-8"), std::string::npos);
}

// Each double reads back as the nearest double to its text, so a load and
// save of a file leaves its numbers as they were.
TEST_F(VoJsonTest, DoublesReadCorrectlyRounded) {
    struct Case {
        const char* text;
        double value;
    };
    // Covers texts with more digits than a double holds, an integer too long for 64 bits, the
    // smallest positive double, and exponents out of range, which give infinity or zero instead of
    // a parse error.
    const Case cases[] = {
        {"1.5555555555555555e+72", 1.5555555555555555e+72},
        {"3.402201062266438e-261", 3.402201062266438e-261},
        {"-3.435240069936724e+54", -3.435240069936724e+54},
        {"-1.6137897969258476e-21", -1.6137897969258476e-21},
        {"9.747000162140837e+61", 9.747000162140837e+61},
        {"0.1000000000000000055511151231257827", 0.1},
        {"12345678901234567890123", 12345678901234567890123.0},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"-1e400", -std::numeric_limits<double>::infinity()},
        {"1e-400", 0.0},
    };
    for (const Case& c : cases) {
        // Inside an array the number ends at a bracket and not at the end of the text.
        boost::json::value parsed = ParseOrFail(std::string("[") + c.text + "]");
        ASSERT_TRUE(parsed.is_array() && parsed.as_array().size() == 1) << c.text;
        const boost::json::value& number = parsed.as_array()[0];
        ASSERT_TRUE(number.is_double()) << c.text;
        EXPECT_EQ(number.get_double(), c.value) << c.text;
        // Infinities are left out, since they are written as null and would not come back as
        // numbers.
        if (std::isfinite(c.value)) {
            std::string written = VoJson::Write(number);
            // Writing what was just read must repeat the text exactly, so repeated loading and
            // saving does not let a number drift.
            EXPECT_EQ(VoJson::Write(ParseOrFail(written)), written) << c.text;
        }
    }
}

// The tree walks' writer: a member or item whose value wrote nothing is
// taken back whole (key and comma), and its text is the document writer's.
TEST_F(VoJsonTest, StreamingWriterTakesBackEmptyMembersAndMatchesDocuments) {
    for (int indent : {0, 3}) {
        VoJsonTextWriter writer(indent);
        writer.BeginObject();
        // The mark is taken before the key. Here nothing has been written in the object yet, so
        // after the restore the next key must still come without a comma.
        VoJsonTextWriter::Mark mark = writer.Save();
        writer.Key("gone");
        writer.Restore(mark);
        writer.Key("a\"b");
        writer.UInt(std::numeric_limits<uint64_t>::max());
        // This time a member precedes the mark, so the restore has to take back the comma as well,
        // and the next key must write its own again.
        mark = writer.Save();
        writer.Key("gone");
        writer.Restore(mark);
        writer.Key("list");
        writer.BeginArray();
        // The same for array items: taking back the first one leaves the array empty, so the
        // number after it gets no comma.
        mark = writer.Save();
        writer.String("gone");
        writer.Restore(mark);
        writer.Int(std::numeric_limits<int64_t>::min());
        mark = writer.Save();
        writer.Null();
        writer.Restore(mark);
        writer.BeginObject();
        writer.EndObject();
        // A whole parsed value put into the stream has to take the comma and the indentation of
        // its place.
        writer.Value(ParseOrFail(R"({"x":[true,false,null,"\u0001"]})"));
        writer.EndArray();
        writer.EndObject();
        // The expected text holds only what was not taken back, in the order of the calls, and
        // goes through the document writer with the same indent.
        EXPECT_EQ(writer.Take(),
                  VoJson::Write(ParseOrFail(R"({"a\"b":18446744073709551615,"list":[-9223372036854775808,{},)"
                                            R"({"x":[true,false,null,"\u0001"]}]})"),
                                indent));
    }

    // Long texts grow the buffer many times over.
    boost::json::object big;
    for (int i = 0; i < 20000; ++i) big["key" + std::to_string(i)] = boost::json::array{i, "v\n", 0.5};
    const std::string text = VoJson::Write(big, 2);
    EXPECT_EQ(ParseOrFail(text), boost::json::value(big));
    // The 27 characters end just before the escaped line break of the first text, and show that
    // growing the buffer left its beginning intact.
    EXPECT_EQ(text.substr(0, 27), "{\n  \"key0\": [\n    0,\n    \"v");

    // Unbalanced calls write what they were asked for and nothing undefined.
    VoJsonTextWriter loose(0);
    // A key outside any object and a closing bracket without an open array: the writer follows the
    // calls literally, so keeping them balanced is up to the caller.
    loose.Key("k");
    loose.Int(1);
    loose.EndArray();
    EXPECT_EQ(loose.Take(), "\"k\":1]");
}

TEST_F(VoJsonTest, NonFiniteWrittenAsNullAndReported) {
    boost::json::object object;
    object["inf"] = std::numeric_limits<double>::infinity();
    object["nan"] = std::nan("");
    object["ok"] = 1.5;
    std::string written = VoJson::Write(object);
    EXPECT_EQ(written, R"({"inf":null,"nan":null,"ok":1.5})");
    // One report for each of the two numbers that became null; the 1.5 causes none.
    EXPECT_EQ(reportedErrors.size(), 2u);
    EXPECT_TRUE(ParseOrFail(written).is_object());

    // Boost reads an overflowing literal as infinity; it still writes as null.
    EXPECT_EQ(VoJson::Write(ParseOrFail("[1e400]")), "[null]");
    // The count rises by one for the one infinite number, although it was both read and written.
    EXPECT_EQ(reportedErrors.size(), 3u);
}

TEST_F(VoJsonTest, StringsEscapeMinimallyAndKeepRawUtf8) {
    boost::json::value value =
        boost::json::string("q\"b\\n\nt\tr\rb\bf\f\x01\x1f/\x7f \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    std::string written = VoJson::Write(value);
    EXPECT_EQ(written, "\"q\\\"b\\\\n\\nt\\tr\\rb\\bf\\f\\u0001\\u001f/\x7f \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"");
    EXPECT_EQ(ParseOrFail(written), value);
    // Escaped non-ASCII input comes back out as raw UTF-8.
    EXPECT_EQ(VoJson::Write(ParseOrFail(R"(["\u00e9\ud83d\ude00"])")), "[\"\xC3\xA9\xF0\x9F\x98\x80\"]");
    // Keys go through the same escaping.
    EXPECT_EQ(VoJson::Write(ParseOrFail(R"({"a\"b":1})"), 4), "{\n    \"a\\\"b\": 1\n}");
}

TEST_F(VoJsonTest, InvalidUtf8InBuiltStringIsReplacedAndReported) {
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xFF escape; the expected text is split for the same reason.
    boost::json::value value = boost::json::string(
        "a\xFF"
        "b\xC3");
    std::string written = VoJson::Write(value);
    EXPECT_EQ(written,
              "\"a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\"");
    EXPECT_TRUE(VoJson::Parse(written).Ok());
    // The string holds two invalid places and both are replaced, but it is reported once.
    EXPECT_EQ(reportedErrors.size(), 1u);
}

TEST_F(VoJsonTest, ParseErrorsCarryPosition) {
    struct Case {
        const char* text;
        const char* position;
    };
    const Case cases[] = {
        {"{\"a\":1,\n  \"b\": }", "line 2, column 8 (offset 15)"},
        {"[1,2", "offset 4"},
        {"", "offset 0"},
        {"[1] x", "offset 4"},
        {"{\"a\":1,}", "offset 7"},
        {"[1] // comment", "offset 4"},
        {"[\"\xC3\x28\"]", "offset 2"},
        {"[\"\\ud800\"]", "offset"},
    };
    for (const Case& c : cases) {
        VoJsonParseResult result = VoJson::Parse(c.text);
        EXPECT_FALSE(result.Ok()) << c.text;
        EXPECT_NE(result.Error.find("JSON parse error at"), std::string::npos) << result.Error;
        EXPECT_NE(result.Error.find(c.position), std::string::npos) << c.text << " -> " << result.Error;
    }
}

TEST_F(VoJsonTest, MaxDepth) {
    // The limit itself is still accepted and one level more is not.
    EXPECT_TRUE(VoJson::Parse(Nested(static_cast<int>(VoJson::MaxDepth))).Ok());
    VoJsonParseResult tooDeep = VoJson::Parse(Nested(static_cast<int>(VoJson::MaxDepth) + 1));
    EXPECT_FALSE(tooDeep.Ok());
    // The offset is written out as a number, so a change of MaxDepth has to be followed here.
    EXPECT_NE(tooDeep.Error.find("offset 256"), std::string::npos) << tooDeep.Error;
    // Far deeper input is refused the same way, without exhausting the stack.
    EXPECT_FALSE(VoJson::Parse(Nested(100000)).Ok());
}

TEST_F(VoJsonTest, FileWrittenWithBomAndReadBack) {
    boost::json::value value = ParseOrFail(R"({"name":"caf\u00e9","n":[1,2.5]})");
    std::string path = PathOf("data.voconfig");
    std::string error;
    ASSERT_TRUE(VoJson::WriteFile(path, value, VoJson::FileIndent, error)) << error;
    // The file begins with the UTF-8 byte order mark, keeps the accented letter as raw bytes and
    // has no line break at its end.
    EXPECT_EQ(ReadBytes(path),
              "\xEF\xBB\xBF{\n    \"name\": \"caf\xC3\xA9\",\n    \"n\": [\n        1,\n        2.5\n    ]\n}");

    VoJsonParseResult read = VoJson::ReadFile(path);
    ASSERT_TRUE(read.Ok()) << read.Error;
    // The comparison would fail if the mark at the start were taken as content, or if a number had
    // changed on the way.
    EXPECT_EQ(*read.Value, value);

    // Overwriting replaces the content and leaves no temporary file behind.
    ASSERT_TRUE(VoJson::WriteFile(path, boost::json::array{}, 0, error)) << error;
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF[]");
    // One entry means that only the target itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(_folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(VoJsonTest, ReadsFilesWithAndWithoutBom) {
    std::string withBom = PathOf("bom.json");
    std::string withoutBom = PathOf("plain.json");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(withBom, std::ios::binary) << "\xEF\xBB\xBF{\"a\":1}";
    std::ofstream(withoutBom, std::ios::binary) << "{\"a\":1}";
    for (const std::string& path : {withBom, withoutBom}) {
        VoJsonParseResult result = VoJson::ReadFile(path);
        ASSERT_TRUE(result.Ok()) << result.Error;
        EXPECT_EQ(result.Value->at("a").as_int64(), 1);
    }

    std::string text;
    std::string error;
    // The plain text reader drops the mark too, so its callers get the content alone.
    ASSERT_TRUE(VoJson::ReadTextFile(withBom, text, error));
    EXPECT_EQ(text, "{\"a\":1}");
}

TEST_F(VoJsonTest, FileErrorsAreClear) {
    VoJsonParseResult missing = VoJson::ReadFile(PathOf("missing.json"));
    EXPECT_FALSE(missing.Ok());
    EXPECT_NE(missing.Error.find("Cannot open file"), std::string::npos) << missing.Error;
    EXPECT_NE(missing.Error.find("missing.json"), std::string::npos) << missing.Error;

    // A folder exists but holds no text to read, so it gets a different message from a missing
    // file.
    VoJsonParseResult folder = VoJson::ReadFile(_folder.string());
    EXPECT_FALSE(folder.Ok());
    EXPECT_NE(folder.Error.find("Not a readable file"), std::string::npos) << folder.Error;

    std::string broken = PathOf("broken.json");
    // The JSON stops after the colon. The error from the parser must also name the file, since the
    // position alone does not tell which one is broken.
    std::ofstream(broken, std::ios::binary) << "\xEF\xBB\xBF{\"a\":";
    VoJsonParseResult bad = VoJson::ReadFile(broken);
    EXPECT_FALSE(bad.Ok());
    EXPECT_NE(bad.Error.find("broken.json"), std::string::npos) << bad.Error;

    std::string error;
    // Missing parent folders are not created; the write fails and its error names the path.
    EXPECT_FALSE(VoJson::WriteTextFile(PathOf("no/such/folder/x.json"), "{}", error));
    EXPECT_NE(error.find("x.json"), std::string::npos) << error;
}

TEST_F(VoJsonTest, FailedWriteKeepsTheOldFile) {
    std::string path = PathOf("keep.json");
    std::string error;
    ASSERT_TRUE(VoJson::WriteTextFile(path, "{\"v\":1}", error)) << error;
    // A folder where the target should be makes the rename fail.
    std::string blocked = PathOf("blocked");
    // The child keeps the folder from being empty, so a plain remove cannot clear the way for the
    // new file either.
    std::filesystem::create_directories(std::filesystem::path(blocked) / "child");
    EXPECT_FALSE(VoJson::WriteTextFile(blocked, "{}", error));
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF{\"v\":1}");
    // Only "keep.json" and "blocked" are counted, as the iterator does not go into subfolders. A
    // third entry would be a temporary file left by the failed write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(_folder), std::filesystem::directory_iterator()), 2);
}

TEST_F(VoJsonTest, DefaultErrorHandlerRestored) {
    // SetUp has installed CaptureError, so this shows that null selects the default handler and
    // does not leave the library without one.
    VoJson::SetErrorHandler(nullptr);
    EXPECT_NE(VoJson::GetErrorHandler(), nullptr);
    EXPECT_NE(VoJson::GetErrorHandler(), &CaptureError);
}
