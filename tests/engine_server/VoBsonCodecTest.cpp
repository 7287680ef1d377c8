/*
 * Checks the BSON writer and reader against each other and against fixed bytes. Hand-written
 * encodings are compared with the writer's output and then parsed on their own, so neither side
 * can hide a mistake of the other. A second group fills one document with a value of each
 * interesting kind and reads it through the BsonRead conversions, where kinds either convert, come
 * back empty or throw. The last group takes one well-formed document, spoils a few bytes at a time
 * and expects Parse to refuse each result with a reason. Nested builds deep documents by hand for
 * the depth limit, and the final test compares it with the writer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/server/KelmbridgeBsonReader.h"
#include "engine/server/VoBsonDocument.h"
#include "engine/server/VoBsonWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Kelmbridge::BsonRead;
using Kelmbridge::BsonReadException;

// A document holding the one element `k` of each type.
struct GoldenCase {
    const char* name;
    // Runs on a fresh writer and must add exactly one element under the key "k", because the test
    // checks the count and looks that key up.
    std::function<void(VoBsonWriter&)> append;
    // Serves in both directions: as the output expected of append and as the input given to Parse.
    Bytes bytes;
    VoBsonType type;
};

// gtest finds this overload through the argument's namespace, so a failing case is reported by
// name and not as a dump of the object's memory.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class BsonGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(BsonGoldenTest, WritesTheEncodingAndReadsItBack) {
    const GoldenCase& c = GetParam();
    VoBsonWriter writer;
    c.append(writer);
    EXPECT_EQ(writer.Bytes(), c.bytes);

    std::string error;
    // Parses the expected bytes, not the writer's output, so a wrong writer cannot make the reader
    // fail as well.
    std::optional<VoBsonDocument> document = VoBsonDocument::Parse(c.bytes, &error);
    // Has to stop the test on failure, since the lines below dereference the optional.
    ASSERT_TRUE(document) << error;
    ASSERT_EQ(document->Count(), 1);
    std::optional<VoBsonElement> element = document->Find("k");
    ASSERT_TRUE(element);
    EXPECT_EQ(element->Type(), c.type);
}

// The first four bytes are the total length, low byte first, counting themselves and the closing
// zero. For Double that is 4 + 1 type byte + 2 for "k" and its NUL + 8 value bytes + 1 = 16, or
// 0x10. The length inside a string also counts the string's NUL, so "ab" carries 3.
INSTANTIATE_TEST_SUITE_P(Elements, BsonGoldenTest,
                         ::testing::Values(GoldenCase{"Double",
                                                      [](VoBsonWriter& w) { w.AppendDouble("k", 1.5); },
                                                      {0x10, 0, 0, 0, 0x01, 'k', 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0},
                                                      VoBsonType::Double},
                                           GoldenCase{"String",
                                                      [](VoBsonWriter& w) { w.AppendString("k", "ab"); },
                                                      {0x0F, 0, 0, 0, 0x02, 'k', 0, 3, 0, 0, 0, 'a', 'b', 0, 0},
                                                      VoBsonType::String},
                                           GoldenCase{"Document",
                                                      [](VoBsonWriter& w) { w.AppendDocument("k", VoBsonWriter()); },
                                                      {0x0D, 0, 0, 0, 0x03, 'k', 0, 5, 0, 0, 0, 0, 0},
                                                      VoBsonType::Document},
                                           GoldenCase{"Array",
                                                      [](VoBsonWriter& w) {
                                                          // An array writer numbers its own keys, so
                                                          // AppendString takes just the value and the key "0"
                                                          // shows up in the bytes. The inner document has 4 +
                                                          // 1 + 2 + 4 + 2 + 1 = 14 bytes (0x0E), and the outer
                                                          // one 4 + 1 + 2 + 14 + 1 = 22 (0x16).
                                                          VoBsonWriter array = VoBsonWriter::Array();
                                                          array.AppendString("x");
                                                          w.AppendArray("k", array);
                                                      },
                                                      {0x16, 0,   0, 0, 0x04, 'k', 0, 0x0E, 0, 0, 0,
                                                       0x02, '0', 0, 2, 0,    0,   0, 'x',  0, 0, 0},
                                                      VoBsonType::Array},
                                           GoldenCase{"Binary",
                                                      [](VoBsonWriter& w) {
                                                          // The length 2 counts the payload alone; the subtype
                                                          // byte 0x00 stands between the length and the data
                                                          // and is left out of it.
                                                          w.AppendBinary("k", Bytes{1, 2});
                                                      },
                                                      {0x0F, 0, 0, 0, 0x05, 'k', 0, 2, 0, 0, 0, 0x00, 1, 2, 0},
                                                      VoBsonType::Binary},
                                           GoldenCase{"Boolean",
                                                      [](VoBsonWriter& w) { w.AppendBool("k", true); },
                                                      {0x09, 0, 0, 0, 0x08, 'k', 0, 1, 0},
                                                      VoBsonType::Boolean},
                                           GoldenCase{"DateTime",
                                                      [](VoBsonWriter& w) { w.AppendDateTimeMilliseconds("k", 1000); },
                                                      {0x10, 0, 0, 0, 0x09, 'k', 0, 0xE8, 0x03, 0, 0, 0, 0, 0, 0, 0},
                                                      VoBsonType::DateTime},
                                           GoldenCase{"Null",
                                                      [](VoBsonWriter& w) { w.AppendNull("k"); },
                                                      {0x08, 0, 0, 0, 0x0A, 'k', 0, 0},
                                                      VoBsonType::Null},
                                           GoldenCase{"Int32",
                                                      [](VoBsonWriter& w) { w.AppendInt32("k", -2); },
                                                      {0x0C, 0, 0, 0, 0x10, 'k', 0, 0xFE, 0xFF, 0xFF, 0xFF, 0},
                                                      VoBsonType::Int32},
                                           GoldenCase{"Int64",
                                                      [](VoBsonWriter& w) { w.AppendInt64("k", 0x0102030405060708); },
                                                      {0x10, 0, 0, 0, 0x12, 'k', 0, 8, 7, 6, 5, 4, 3, 2, 1, 0},
                                                      VoBsonType::Int64}),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

TEST(BsonCodecTest, KeysStayInInsertionOrderAndArraysCountFromZero) {
    VoBsonWriter ids = VoBsonWriter::Array();
    // Values in reverse alphabetical order, so that sorting by value would put "a" at key "0" and
    // fail the last check.
    ids.AppendString("b").AppendString("a");
    VoBsonWriter writer;
    writer.AppendString("zeta", "1").AppendString("api", "x").AppendArray("ids", ids).AppendInt32("alpha", 2);
    VoBsonDocument document = writer.ToDocument();
    // Sorted keys would start with "alpha"; the order in which they were appended has to survive
    // both writing and reading.
    EXPECT_EQ(document.Keys(), (std::vector<std::string>{"zeta", "api", "ids", "alpha"}));
    VoBsonDocument array = document.Find("ids")->AsDocument();
    EXPECT_TRUE(array.IsArray());
    EXPECT_EQ(array.Keys(), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(array.Find("0")->AsString(), "b");
}

TEST(BsonCodecTest, DatesGoOutAsTheyStandWithoutZoneConversion) {
    const DateTime local(2020, 1, 2, 3, 4, 5, 6, DateTimeKind::Local);
    VoBsonWriter writer;
    writer.AppendDateTime("d", local).AppendDateTime("zero", DateTime());
    VoBsonDocument document = writer.ToDocument();
    // 1577934245006 is 2020-01-02 03:04:05.006 counted as if it were UTC. A conversion from local
    // time would shift it by the zone offset of the machine running the test.
    EXPECT_EQ(document.Find("d")->AsDateTimeMilliseconds(), 1577934245006);
    const DateTime back = BsonRead::Date(document, "d");
    // Comparison looks at the clock value and not at the kind: local is Local and back is Utc, yet
    // the two are equal.
    EXPECT_EQ(back, local);
    EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(BsonRead::Date(document, "zero"), DateTime());
}

TEST(BsonCodecTest, WriterRefusesKeysWithNul) {
    VoBsonWriter writer;
    // The explicit length 3 keeps the NUL inside the view; built from the literal alone it would
    // end at "a". Keys are stored up to their first NUL, so such a key would be cut short and its
    // tail read as the value.
    EXPECT_THROW(writer.AppendInt32(std::string_view("a\0b", 3), 1), std::invalid_argument);
    // The refusal comes before anything is added, so the writer is left as it was.
    EXPECT_EQ(writer.Count(), 0);
}

TEST(BsonCodecTest, ViewsOfNestedDocumentsOutliveTheirParent) {
    std::optional<VoBsonDocument> inner;
    {
        VoBsonWriter child;
        child.AppendString("s", "kept");
        VoBsonWriter writer;
        writer.AppendDocument("c", child);
        // The parent document is a temporary that dies at the end of this statement, and both
        // writers die at the brace. The nested view therefore has to keep its bytes alive by
        // itself.
        inner = writer.ToDocument().Find("c")->AsDocument();
    }
    EXPECT_EQ(inner->Find("s")->AsString(), "kept");
}

// -- the conversions of the record readers ------------------------------------

VoBsonDocument ConversionDocument() {
    // The length 4 carries the two trailing NULs into the string; without it the text would stop
    // after "ab".
    const std::string nulText("ab\0\0", 4);
    const Bytes binaryText{'h', 'i', 0, 0};
    VoBsonWriter writer;
    // Each key describes its value, and the tests rely on "absent" never being added. The numbers
    // are chosen to tell conversions apart: 0x100000005 has 5 in its low 32 bits, 0xFFFFFFFF has
    // all of them set, and -2.9 separates truncation from rounding down.
    writer.AppendString("nulText", nulText)
        .AppendBinary("binaryText", binaryText)
        .AppendBinary("badUtf8", Bytes{'a', 0xFF, 'b'})
        .AppendInt32("int32", 42)
        .AppendInt64("int64", 0x100000005LL)
        .AppendInt64("int64High", 0xFFFFFFFFLL)
        .AppendDouble("double", 2.9)
        .AppendDouble("negDouble", -2.9)
        .AppendDouble("hugeDouble", 1e300)
        .AppendDouble("nanDouble", std::nan(""))
        .AppendNull("null")
        .AppendBool("bool", true)
        .AppendDateTimeMilliseconds("date", 0)
        .AppendDateTimeMilliseconds("farDate", INT64_MAX)
        .AppendDocument("doc", VoBsonWriter());
    return writer.ToDocument();
}

TEST(BsonConversionTest, Text) {
    const VoBsonDocument d = ConversionDocument();
    // Trailing NULs are dropped, for strings and for binary data read as text alike.
    EXPECT_EQ(BsonRead::Text(d, "nulText"), "ab");
    EXPECT_EQ(BsonRead::Text(d, "binaryText"), "hi");
    // The byte 0xFF cannot occur in UTF-8 and is replaced by U+FFFD, three bytes long, while its
    // neighbours stay. The expected literal is split because "b" is a hex digit and would
    // otherwise be taken into the \xBD escape.
    EXPECT_EQ(BsonRead::Text(d, "badUtf8"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(BsonRead::Text(d, "int32"), "42");
    EXPECT_EQ(BsonRead::Text(d, "int64"), "4294967301");
    EXPECT_EQ(BsonRead::Text(d, "double"), "2.9");
    // For text, null and a missing key both mean no value and do not throw; only a kind with no
    // text form does.
    EXPECT_EQ(BsonRead::Text(d, "null"), std::nullopt);
    EXPECT_EQ(BsonRead::Text(d, "absent"), std::nullopt);
    EXPECT_THROW(BsonRead::Text(d, "bool"), BsonReadException);
    EXPECT_THROW(BsonRead::Text(d, "date"), BsonReadException);
    EXPECT_THROW(BsonRead::Text(d, "doc"), BsonReadException);
}

TEST(BsonConversionTest, Int32) {
    const VoBsonDocument d = ConversionDocument();
    EXPECT_EQ(BsonRead::Int32(d, "int32"), 42);
    // A 64-bit value is narrowed to its low 32 bits, not clamped: 0x100000005 gives 5, and
    // 0xFFFFFFFF gives -1 on the next line.
    EXPECT_EQ(BsonRead::Int32(d, "int64"), 5);
    EXPECT_EQ(BsonRead::Int32(d, "int64High"), -1);
    EXPECT_EQ(BsonRead::Int32(d, "double"), 2);
    // Truncation goes toward zero; rounding down would give -3.
    EXPECT_EQ(BsonRead::Int32(d, "negDouble"), -2);
    // Out-of-range doubles clamp instead of being undefined.
    EXPECT_EQ(BsonRead::Int32(d, "hugeDouble"), INT32_MAX);
    // NaN has no nearest integer to clamp to and reads as 0.
    EXPECT_EQ(BsonRead::Int32(d, "nanDouble"), 0);
    // Unlike Text, an integer has no way to say "no value", so null and a missing key throw too,
    // and a bool is not taken as 1.
    for (const char* key : {"null", "absent", "nulText", "bool", "date"}) {
        EXPECT_THROW(BsonRead::Int32(d, key), BsonReadException) << key;
    }
}

TEST(BsonConversionTest, DoubleDateAndBinary) {
    const VoBsonDocument d = ConversionDocument();
    EXPECT_EQ(BsonRead::Double(d, "double"), 2.9);
    EXPECT_EQ(BsonRead::Double(d, "int32"), 42.0);
    EXPECT_EQ(BsonRead::Double(d, "int64"), 4294967301.0);
    // Here null and absent part ways: null reads as NaN, a missing key throws. NaN is unequal to
    // itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(BsonRead::Double(d, "null")));
    EXPECT_THROW(BsonRead::Double(d, "absent"), BsonReadException);
    EXPECT_THROW(BsonRead::Double(d, "nulText"), BsonReadException);

    EXPECT_EQ(BsonRead::Date(d, "date"), DateTime::UnixEpoch());
    // INT64_MAX milliseconds lies beyond what DateTime can hold, so it is refused instead of
    // wrapping round.
    EXPECT_THROW(BsonRead::Date(d, "farDate"), BsonReadException);
    EXPECT_THROW(BsonRead::Date(d, "int64"), BsonReadException);
    EXPECT_THROW(BsonRead::Date(d, "null"), BsonReadException);

    // The raw bytes come back with their trailing zeros, which Text drops from the same element.
    EXPECT_EQ(BsonRead::Binary(d, "binaryText"), (Bytes{'h', 'i', 0, 0}));
    EXPECT_THROW(BsonRead::Binary(d, "nulText"), BsonReadException);
    EXPECT_THROW(BsonRead::Binary(d, "absent"), BsonReadException);

    EXPECT_FALSE(BsonRead::Document(d, "null"));
    EXPECT_THROW(BsonRead::RequiredDocument(d, "absent"), BsonReadException);
    // An empty document is still not an array; the element's type decides, not its content.
    EXPECT_THROW(BsonRead::Array(d, "doc"), BsonReadException);
}

TEST(BsonConversionTest, MessagesNameTheKeyAndTheKind) {
    const VoBsonDocument d = ConversionDocument();
    try {
        BsonRead::Int32(d, "nulText");
        // Reached only when nothing was thrown; without it the test would then pass unnoticed.
        FAIL();
    } catch (const BsonReadException& e) {
        EXPECT_STREQ(e.what(), "Key \"nulText\" holds String, expected Int32");
    }
    try {
        BsonRead::Date(d, "absent");
        FAIL();
    } catch (const BsonReadException& e) {
        EXPECT_STREQ(e.what(), "Missing required key \"absent\"");
    }
}

// -- hostile replies ------------------------------------------------------------

// depth documents, each the one element "d" of its parent; written directly,
// since appending copies the child and a writer would take quadratic time.
Bytes Nested(int depth) {
    Bytes bytes;
    auto length = [&bytes](std::uint32_t value) {
        // Emits the four length bytes low byte first, whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    for (int level = depth; level > 0; --level) {
        // An empty document takes 5 bytes and each level around it adds 8: 4 for the length, 1 for
        // the type, 2 for "d" and its NUL, 1 for the closing zero. Nested(1) is thus 13 bytes
        // long.
        length(5 + 8 * static_cast<std::uint32_t>(level));
        bytes.insert(bytes.end(), {0x03, 'd', 0});
    }
    length(5);
    bytes.push_back(0);
    // The closing zeros of all the enclosing documents fall together at the end, one for each
    // level.
    bytes.insert(bytes.end(), static_cast<std::size_t>(depth), 0);
    return bytes;
}

// Takes the bytes by value, so kString stays intact and calls can be nested to change two bytes.
// An index past the end throws from at().
Bytes WithByte(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

struct HostileCase {
    const char* name;
    Bytes bytes;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class BsonHostileReplyTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(BsonHostileReplyTest, IsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(VoBsonDocument::Parse(GetParam().bytes, &error));
    EXPECT_FALSE(error.empty());
}

// Offsets the cases below rely on: 0 total length, 4 type, 5 key, 7 string length, 11 and 12 the
// text, 13 its NUL, 14 the closing zero. Changing the sample means changing them as well.
const Bytes kString{0x0F, 0, 0, 0, 0x02, 'k', 0, 3, 0, 0, 0, 'a', 'b', 0, 0};

// Each case breaks one rule. The data has 15 bytes, so a length of 0x20 runs past it and 0x0E
// leaves a byte over. Setting bytes 7 and 10 to 0xFF sets the sign bit of the string length. 0xC0
// 0x80 is a two-byte spelling of NUL, which UTF-8 forbids. The embedded document claims 9 bytes
// where only 6 are left.
INSTANTIATE_TEST_SUITE_P(
    Replies, BsonHostileReplyTest,
    ::testing::Values(HostileCase{"Empty", {}}, HostileCase{"TooShort", {5, 0, 0, 0}},
                      HostileCase{"LengthBeyondData", WithByte(kString, 0, 0x20)},
                      HostileCase{"LengthShortOfData", WithByte(kString, 0, 0x0E)},
                      HostileCase{"NoTerminator", WithByte(kString, 14, 1)},
                      HostileCase{"StringLengthBeyondDocument", WithByte(kString, 7, 0x40)},
                      HostileCase{"StringLengthNegative", WithByte(WithByte(kString, 7, 0xFF), 10, 0xFF)},
                      HostileCase{"StringWithoutNul", WithByte(kString, 13, 'c')},
                      HostileCase{"InvalidUtf8", WithByte(kString, 11, 0xFF)},
                      HostileCase{"OverlongNul", WithByte(WithByte(kString, 11, 0xC0), 12, 0x80)},
                      HostileCase{"InvalidUtf8Key", WithByte(kString, 5, 0xFE)},
                      HostileCase{"UnknownType", WithByte(kString, 4, 0x42)},
                      HostileCase{"BooleanNotZeroOrOne", {0x09, 0, 0, 0, 0x08, 'k', 0, 2, 0}},
                      HostileCase{"EmbeddedLengthBeyondParent", {0x0D, 0, 0, 0, 0x03, 'k', 0, 9, 0, 0, 0, 0, 0}},
                      HostileCase{"TooDeep", Nested(VoBsonDocument::MaxDepth + 1)},
                      HostileCase{"FarTooDeep", Nested(50000)}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST(BsonCodecTest, NestingUpToTheLimitIsRead) {
    VoBsonWriter inner;
    // Starts at 1 because the empty writer is already one document, so the result has MaxDepth
    // documents counting the outermost.
    for (int i = 1; i < VoBsonDocument::MaxDepth; ++i) {
        VoBsonWriter outer;
        outer.AppendDocument("d", inner);
        inner = std::move(outer);
    }
    // Nested counts the levels below the outermost document, hence the minus one. Equality with
    // the writer's bytes also shows that the TooDeep cases are refused for their depth and not for
    // a malformed layout.
    EXPECT_EQ(inner.Bytes(), Nested(VoBsonDocument::MaxDepth - 1));
    EXPECT_TRUE(VoBsonDocument::Parse(Nested(VoBsonDocument::MaxDepth - 1)));
}

}  // namespace
