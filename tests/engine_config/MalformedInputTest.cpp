// Bad input fed into realistic records: every JSON kind in every field, deep
// nesting, mutated texts, broken patch commands, unions and ordered sets, and
// a corrupt save file. Decode must return, keep its failure on the value, and
// leave a tree that encodes, validates, logs and decodes again.

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/appconfig/VoCommandSet.h"
#include "engine/config/appconfig/VoOrderedSet.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/containers/VoUnion.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoDateTime.h"
#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoEnum.h"
#include "engine/config/values/VoEnumRegistration.h"
#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoJsonValue.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "engine/config/values/VoTimeSpan.h"
#include "engine/config/values/VoValueFactory.h"
#include "engine/core/reflection/VoTypeRegistry.h"

#include "ConfigFileTestSupport.h"
#include "PlayerDataTestSupport.h"
#include "RecordTestSupport.h"
#include "VoValueTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Feeds damaged JSON into records that hold many value types and checks that decoding, encoding,
// logging and validation survive it. The damage comes from listed literals, from fixed-seed edits
// of a good text and from random trees. Most cases go through DecodeAndExercise, which decodes
// into a new record, notes failures and validity, and then passes the record to ExerciseDecoded
// for the remaining calls and a second decode of the written text. That order matters, because
// validation in Fix mode may change the record, so findings are taken first. The save tests at the
// end write raw bytes to a player's file and reload it through new records.
enum class MalShape : int32_t { Circle = 0, Square = 1, Star = 2 };
VO_DESCRIBE_ENUM(MalShape, "Quorvalen.Tests.Malformed", Circle, Square, Star);
VO_REGISTER_ENUM_VALUES(MalShape);

namespace {

using VS = VoValueSource;

class MalReward : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Amount, 1, VoValidityChecks::Positive);
    VO_FIELD(VoString, ItemId);
};

// The set item of these tests. Its key comes from the decoded Id, so two items with the same Id
// collide, which the duplicate cases rely on.
class MalVariant : public VoDictionary<>, public IVoKeyedItem {
public:
    VO_FIELD(VoString, Id);
    VO_FIELD(VoInt, Weight, 1);
    // An Id with no value gives the empty key, the same key as an Id of "". Items with null,
    // missing or empty ids therefore all meet under one key.
    std::string GetItemKey() const override { return Id->Value().value_or(std::string()); }
};

// The bare string member of the union. Paired with MalNode, which is a record, it lets a case give
// either member a value of the other's shape: an object for Tag or a string for Node.
class MalTag : public VoString {
public:
    MalTag() : VoString(VoValidityChecks::Default) {}
};

class MalNode : public VoDictionary<> {
public:
    VO_FIELD(VoString, Operator, "And");
    VO_FIELD(VoList<VoString>, Tags);
};

}  // namespace

// The unnamed namespace is closed around these two registrations so that the macros expand at
// global scope. They come after both classes are defined and before OperandTypes asks for their
// types.
VO_REGISTER_TYPE(MalTag, VoValue, "Quorv.Tests.Malformed");
VO_REGISTER_TYPE(MalNode, VoValue, "Quorv.Tests.Malformed");

namespace {

// Matched by position with OperandIds: MalTag goes with "Tag" and MalNode with "Node". Adding or
// reordering a member means changing both lists together.
std::vector<const VoType*> OperandTypes() { return {VoTypeOf<MalTag>(), VoTypeOf<MalNode>()}; }
std::vector<std::string> OperandIds() { return {"Tag", "Node"}; }

// One field for each family of value under test, so a single decode reaches scalars, enums, times,
// lists, a nested record, a keyed set, a union and free-form JSON. A new field here should also be
// added to FieldNames, or the table-driven tests will not reach it.
class MalRecord : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Count, 5, VoValidityChecks::Positive);
    VO_FIELD(VoDouble, Ratio);
    VO_FIELD(VoBool, Enabled);
    VO_FIELD(VoString, Name, "start");
    // Read from a number, as in the good text where 2 stands for Star. The field below reads the
    // name instead, as in "Circle". The wrong-kind cases swap the two forms and expect both to be
    // noticed.
    VO_FIELD(VoEnum<MalShape>, ShapeNumber, MalShape::Square, VoEnumType::Sequential);
    VO_FIELD(VoStringBackedEnum<MalShape>, ShapeName, MalShape::Star, VoEnumType::Sequential);
    VO_FIELD(VoDateTime, StartsAt);
    VO_FIELD(VoTimeSpan, Duration);
    VO_FIELD(VoList<VoInt>, Scores);
    VO_FIELD(MalReward, Reward);
    VO_FIELD(VoOrderedSet<MalVariant>, Variants);
    VO_FIELD(VoUnion<>, Operand, OperandTypes(), OperandIds());
    VO_FIELD(VoJsonValue, Extra);
};

// Adds two fields on top of the inherited ones, so the tests decode base and derived fields from
// the same object.
class MalDerivedRecord : public MalRecord {
public:
    VO_FIELD(VoFloat, Difficulty, 2.5f);
    VO_FIELD(VoList<MalReward>, Bonuses);
};

// The thirteen fields of MalRecord followed by the two of MalDerivedRecord. The names are typed by
// hand and must match the declarations exactly, since they become JSON keys and a misspelt one
// would leave its field untested.
const std::vector<std::string>& FieldNames() {
    static const std::vector<std::string> names = {"Count",     "Ratio",    "Enabled",  "Name",       "ShapeNumber",
                                                   "ShapeName", "StartsAt", "Duration", "Scores",     "Reward",
                                                   "Variants",  "Operand",  "Extra",    "Difficulty", "Bonuses"};
    return names;
}

// A well-formed file of the derived record; the mutation cases start here.
const char* kGoodText = R"({"Count": 7, "Ratio": 0.5, "Enabled": true, "Name": "level seven",
 "ShapeNumber": 2, "ShapeName": "Circle", "StartsAt": "2024-03-01T10:00:00Z", "Duration": "01:02:03",
 "Scores": [1, 2, 3], "Reward": {"Amount": 4, "ItemId": "gem"},
 "Variants": [{"Id": "a", "Weight": 2}, {"Id": "b"}],
 "Operand": {"_type": "Node", "_value": {"Operator": "Or", "Tags": ["x", "y"]}},
 "Extra": {"any": [1, "two", null, {"three": 3}]}, "Difficulty": 4.5, "Bonuses": [{"Amount": 2}]})";

// Each JSON kind, with the awkward numbers.
const std::vector<std::string>& JsonKinds() {
    // The integers sit at or just past the limits: 2147483648 is one above the 32-bit maximum,
    // 9223372036854775807 is the 64-bit signed maximum, and 18446744073709551615 is the unsigned
    // one. 1e400 is too large for a double and 1e-400 is too small for one. The strings include
    // texts that would suit another field, such as a number, an enum name or a date in quotes.
    static const std::vector<std::string> kinds = {"null",
                                                   "true",
                                                   "false",
                                                   "0",
                                                   "-0",
                                                   "-0.0",
                                                   "1",
                                                   "-1",
                                                   "2147483648",
                                                   "-2147483649",
                                                   "9223372036854775807",
                                                   "-9223372036854775808",
                                                   "18446744073709551615",
                                                   "99999999999999999999999",
                                                   "1e400",
                                                   "-1e400",
                                                   "1e-400",
                                                   "3.75",
                                                   "-2.5",
                                                   "1e10",
                                                   "\"\"",
                                                   "\"text\"",
                                                   "\"42\"",
                                                   "\"Square\"",
                                                   "\"2024-01-01T00:00:00Z\"",
                                                   "\"01:00:00\"",
                                                   "\"\\u0000\"",
                                                   "\"\\ud800\"",
                                                   "[]",
                                                   "[null]",
                                                   "[1, \"a\", {}]",
                                                   "[[[]]]",
                                                   "{}",
                                                   "{\"_type\": 3}",
                                                   "{\"a\": null}",
                                                   "{\"Amount\": \"x\"}",
                                                   "{\"_classId\": 7}",
                                                   "{\"_classId\": \"CommandSet\"}"};
    return kinds;
}

// Advances the caller's state and returns a mixed copy of it, so a test that keeps passing the
// same variable gets a new draw at each call. Adding or removing a draw shifts the results that
// follow it. The unsigned arithmetic wraps by definition, so overflow is harmless here.
uint64_t Next(uint64_t& state) {
    // splitmix64: fixed seeds give the same cases on every machine.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Decode failures anywhere in the tree; the container's walk goes all the way down.
std::vector<std::string> ErrorsIn(VoValue& value) {
    std::vector<std::string> errors;
    // Stores the key path with the message, so a failed comparison shows which value in the tree
    // went wrong.
    auto note = [&](VoValue& v) {
        if (const VoDecodeError* error = v.DecodeException()) errors.push_back(v.KeyPath() + ": " + error->message);
    };
    // The value itself is noted separately from the walk below, which hands over its children. For
    // a plain value that is no container this is the whole result.
    note(value);
    if (auto* container = dynamic_cast<IVoValueContainer*>(&value)) {
        container->IterateValues([&](VoValue* child) {
            if (child != nullptr) note(*child);
            // Returning true keeps the walk going, so the list holds the later failures as well as
            // the first.
            return true;
        });
    }
    return errors;
}

// Everything a caller does with a decoded file must work on a damaged one,
// and what it writes must read back without a failure.
template <class R>
void ExerciseDecoded(R& record, const std::string& label) {
    // Attaches the input to failures reported below, including those from the checks that do not
    // print it themselves.
    SCOPED_TRACE(label);
    std::optional<boost::json::value> node;
    EXPECT_NO_THROW(node = record.Encode(VS::Any));
    std::string compact;
    // Written before the validation in Fix mode further down, so the read back at the end tests
    // the damaged tree and not a repaired one.
    EXPECT_NO_THROW(compact = record.ToJsonString(0, VS::Any));
    EXPECT_NO_THROW(record.ToJsonString(2, VS::Any));
    EXPECT_NO_THROW(record.ToLogString(VS::Any, false));
    EXPECT_NO_THROW(record.ToLogString(VS::AppBundle, true));
    EXPECT_NO_THROW(record.Validate(VoValidationMode::Silent, true));
    EXPECT_NO_THROW(record.IsValid());
    EXPECT_NO_THROW(record.GetValidationMessage(true));
    EXPECT_NO_THROW(record.Validate(VoValidationMode::LogErrors, true));
    EXPECT_NO_THROW(record.ToLogString(VS::Downloaded, true));
    // Fix comes last among the validations because it may change values. The silent and logging
    // passes above have then already seen the tree as Decode left it.
    EXPECT_NO_THROW(record.Validate(VoValidationMode::Fix, true));

    // Still empty if writing threw, which has already been reported above, or if nothing was
    // written. There is then no text to read back.
    if (compact.empty()) return;
    VoJsonParseResult reparsed = VoJson::Parse(compact);
    // A fatal check ends this helper but not the test that called it, so the loops in the callers
    // go on to their next case.
    ASSERT_TRUE(reparsed.Ok()) << compact;
    // A new object, so the second decode starts from defaults and cannot inherit values or
    // failures from the first. R therefore needs a constructor without arguments.
    R again;
    again.SetKey("Again");
    again.Decode(*reparsed.Value, VS::AppBundle);
    // Comparing with an empty list, and not just testing for emptiness, makes a failure print the
    // paths and messages that were found.
    EXPECT_EQ(ErrorsIn(again), std::vector<std::string>{}) << compact;
    EXPECT_NO_THROW(again.ToJsonString(0, VS::Any));
}

// What Decode left, looked at before validation gets to fix it.
template <class R>
struct Decoded {
    std::shared_ptr<R> record;
    bool rootFailed = false;
    std::vector<std::string> errors;
    bool valid = true;
};

template <class R>
Decoded<R> DecodeAndExercise(const boost::json::value& node, const std::string& label) {
    // The record is returned along with the findings, but by then ExerciseDecoded has validated it
    // in Fix mode. Callers should judge the decode by the three saved results and not by the
    // record's present state.
    Decoded<R> result;
    result.record = std::make_shared<R>();
    result.record->SetKey("Level");
    EXPECT_NO_THROW(result.record->Decode(node, VS::AppBundle)) << label;
    // Records failure of the root value alone. A bad field inside a good object shows up in errors
    // instead: for {"Count": "seven"} the place to look is the Count entry there.
    result.rootFailed = result.record->DecodeException() != nullptr;
    result.errors = ErrorsIn(*result.record);
    // A silent pass gives IsValid a result to report without repairing anything. It must stay
    // ahead of ExerciseDecoded, whose Fix pass could turn an invalid record into a valid one.
    result.record->Validate(VoValidationMode::Silent, true);
    result.valid = result.record->IsValid();
    ExerciseDecoded(*result.record, label);
    return result;
}

class MalformedInputTest : public ::testing::Test {
protected:
    void SetUp() override { VoDynamicClassFactory::Register(); }
    // Unloads the app config after each test, so that one packaged by a test does not stay loaded
    // for the next.
    void TearDown() override { VoAppConfig::Unload(); }

    LookupTableFolders folders;
    LogCapture log;
};

TEST_F(MalformedInputTest, EveryJsonKindInEveryField) {
    for (const std::string& field : FieldNames()) {
        for (const std::string& kind : JsonKinds()) {
            // Builds a record with one field present, for example {"Count": "text"}. With 15 names
            // and 38 kinds this makes 570 texts, and the ones that parse are all decoded. No
            // particular outcome is expected per pair, since many of them are legitimate.
            const std::string text = "{\"" + field + "\": " + kind + "}";
            VoJsonParseResult parsed = VoJson::Parse(text);
            if (!parsed.Ok()) continue;  // lone surrogates are refused by the parser
            DecodeAndExercise<MalDerivedRecord>(*parsed.Value, text);
        }
    }
}

TEST_F(MalformedInputTest, EveryJsonKindAsTheWholeRecordAndAsListItems) {
    for (const std::string& kind : JsonKinds()) {
        VoJsonParseResult parsed = VoJson::Parse(kind);
        if (!parsed.Ok()) continue;
        const auto decoded = DecodeAndExercise<MalDerivedRecord>(*parsed.Value, kind);
        // Objects may be records and null is left open, so neither is required to fail. Any other
        // kind, such as 42 or [], must put a failure on the root itself.
        if (!parsed.Value->is_object() && !parsed.Value->is_null()) {
            EXPECT_TRUE(decoded.rootFailed) << kind << " is no record";
        }
        for (const char* list : {"Scores", "Variants", "Bonuses"}) {
            // The item is given twice, as in {"Variants": [{}, {}]}, so the ordered set also meets
            // two items with equal keys while the plain lists meet repeated bad items.
            const std::string text = std::string("{\"") + list + "\": [" + kind + ", " + kind + "]}";
            VoJsonParseResult items = VoJson::Parse(text);
            if (items.Ok()) DecodeAndExercise<MalDerivedRecord>(*items.Value, text);
        }
    }
}

TEST_F(MalformedInputTest, WrongKindsLeaveTheirFailureOnTheTree) {
    const char* cases[] = {
        R"({"Count": "seven"})",
        R"({"Count": [1]})",
        R"({"Ratio": {}})",
        R"({"Enabled": "yes"})",
        R"({"Name": 12})",
        R"({"ShapeNumber": "Star"})",
        R"({"ShapeName": 2})",
        R"({"StartsAt": true})",
        R"({"StartsAt": "not a date"})",
        R"({"Duration": []})",
        R"({"Scores": {"a": 1}})",
        R"({"Scores": ["x"]})",
        R"({"Reward": [1, 2]})",
        R"({"Reward": {"Amount": "x"}})",
        R"({"Variants": "a"})",
        R"({"Operand": "Tag"})",
        R"({"Operand": {"_type": "Unknown", "_value": "x"}})",
        R"({"Operand": {"_type": 1, "_value": "x"}})",
        R"({"Difficulty": "hard"})",
        R"({"Bonuses": [{"Amount": {}}]})",
    };
    for (const char* text : cases) {
        const auto decoded = DecodeAndExercise<MalDerivedRecord>(ParseJson(text), text);
        // Either sign of trouble is enough, because not every mistake is a decode failure. An
        // unknown union type, for instance, decodes without one and is caught by validation.
        EXPECT_TRUE(!decoded.errors.empty() || !decoded.valid) << text << " was taken silently";
    }
}

// Nesting at the parser's limit parses and survives a write and a read;
// past it the parser refuses the text with an error instead of exhausting
// the stack.
TEST_F(MalformedInputTest, DeepNestingAroundTheParserLimit) {
    // Validating records nested this deep costs cubic time (each level checks
    // its whole subtree), so the deep record cases are kept few.
    for (std::size_t depth : {VoJson::MaxDepth, VoJson::MaxDepth + 1, std::size_t{20000}}) {
        for (const char* field : {"Extra", "Scores", "Reward", "Operand", "Variants"}) {
            for (bool objects : {false, true}) {
                // Deep records in a set are the deep record case again, at twice the cost.
                if (objects && std::string_view(field) == "Variants") continue;
                // The record itself is the first level.
                std::string text = std::string("{\"") + field + "\":";
                // The loop starts at 1 because the record's own brace already counts as a level.
                // For depth 3 with arrays on Scores it adds two brackets and gives
                // {"Scores":[[1]]}, so the first depth in the list lands exactly on the limit and
                // the second one step past it.
                for (std::size_t i = 1; i < depth; ++i) text += objects ? "{\"a\":" : "[";
                text += "1";
                for (std::size_t i = 1; i < depth; ++i) text += objects ? "}" : "]";
                text += "}";
                SCOPED_TRACE(std::to_string(depth) + " " + field + (objects ? " objects" : " arrays"));

                std::optional<VoDecodeError> failure;
                std::optional<boost::json::value> node = VoValue::DecodeJson(text, "Level", failure);
                // Together with the next check this demands exactly one outcome: a node at or
                // below the limit, or a failure above it.
                EXPECT_EQ(node.has_value(), depth <= VoJson::MaxDepth);
                EXPECT_EQ(failure.has_value(), depth > VoJson::MaxDepth);
                if (!node) continue;
                // Nested objects under Reward are the costly case, so they take the short path
                // below. The other combinations that parse can afford the full set of checks, with
                // its several validations.
                if (!objects || std::string_view(field) != "Reward") {
                    DecodeAndExercise<MalDerivedRecord>(*node, field);
                    continue;
                }
                // Records nested this deep: one validation pass, and the written text reads back.
                auto record = std::make_shared<MalDerivedRecord>();
                EXPECT_NO_THROW(record->Decode(*node, VS::AppBundle));
                EXPECT_NO_THROW(record->Validate(VoValidationMode::Fix, true));
                const std::string written = record->ToJsonString(0, VS::Any);
                EXPECT_TRUE(VoJson::Parse(written).Ok());
            }
        }
    }
}

// Built in memory, a node can be deeper than any parsed one.
TEST_F(MalformedInputTest, DeepNodeBuiltInMemory) {
    boost::json::value deep = 1;
    // Wraps the value from the inside out, a thousand times. Moving in both directions hands the
    // growing tree over without copying it at each step.
    for (int i = 0; i < 1000; ++i) {
        boost::json::object wrapper;
        wrapper["a"] = std::move(deep);
        deep = std::move(wrapper);
    }
    for (const char* field : {"Extra", "Operand", "Scores"}) {
        boost::json::object holder;
        // Copied and not moved, because the same deep value is needed again for the next field.
        holder[field] = deep;
        auto record = std::make_shared<MalDerivedRecord>();
        EXPECT_NO_THROW(record->Decode(boost::json::value(std::move(holder)), VS::AppBundle));
        // The written text is not parsed again here, since the tree may be deeper than the parser
        // accepts.
        EXPECT_NO_THROW(record->ToJsonString(0, VS::Any));
        EXPECT_NO_THROW(record->ToLogString(VS::Any, false));
        EXPECT_NO_THROW(record->Validate(VoValidationMode::Fix, true));
    }
}

// Applies one to four small edits at random places and returns the result, which may or may not
// still be JSON. Later edits work on the output of earlier ones, so damage can overlap.
std::string Mutate(const std::string& text, uint64_t& state) {
    std::string out = text;
    const int edits = 1 + static_cast<int>(Next(state) % 4);
    static const char kNoise[] = "{}[]\",:\\ 0-e.tnf";
    // The emptiness test guards the modulo below. Cutting the text at position 0 leaves nothing,
    // and the next round would otherwise divide by zero.
    for (int e = 0; e < edits && !out.empty(); ++e) {
        const std::size_t at = Next(state) % out.size();
        switch (Next(state) % 8) {
            // Flips a single bit, which can turn a character into a control byte or into one
            // outside ASCII.
            case 0: out[at] = static_cast<char>(out[at] ^ (1 << (Next(state) % 8))); break;
            // Removes one to eight bytes. Near the end of the text fewer may remain, and erase
            // then stops at the end.
            case 1: out.erase(at, 1 + Next(state) % 8); break;
            // The size is reduced by one to leave out the string's closing zero byte.
            case 2: out.insert(at, 1, kNoise[Next(state) % (sizeof(kNoise) - 1)]); break;
            case 3: out.resize(at); break;
            // Repeats up to 39 bytes in place. Taking two bytes at position 1 of "abcd" gives
            // "abcbcd", which in a real text can double a key, a bracket or part of a number.
            case 4: out.insert(at, out.substr(at, Next(state) % 40)); break;
            case 5: out.insert(at, "\xEF\xBB\xBF"); break;
            // Both sequences are invalid UTF-8. The first starts a two-byte character but
            // continues with an ordinary parenthesis, and the second encodes a surrogate.
            case 6: out.insert(at, Next(state) % 2 ? "\xC3\x28" : "\xED\xA0\x80"); break;
            default: out.insert(at, "\"Count\": 9, "); break;  // duplicated key, or a broken one
        }
    }
    return out;
}

TEST_F(MalformedInputTest, MutatedTextsOfAGoodFile) {
    ASSERT_TRUE(VoJson::Parse(kGoodText).Ok());
    // Declared outside the loop so each round continues the sequence. Resetting it inside would
    // test the same mutated text 1500 times.
    uint64_t state = 20240301;
    int parsedCount = 0;
    for (int i = 0; i < 1500; ++i) {
        const std::string text = Mutate(kGoodText, state);
        std::optional<VoDecodeError> failure;
        std::optional<boost::json::value> node;
        ASSERT_NO_THROW(node = VoValue::DecodeJson(text, "Level", failure)) << text;
        // A text yields either a node or a failure, never both and never neither.
        EXPECT_EQ(node.has_value(), !failure.has_value()) << text;
        if (!node) continue;
        ++parsedCount;
        DecodeAndExercise<MalDerivedRecord>(*node, text);
    }
    // Guards the test's own worth: if nearly all the texts were refused by the parser, the decode
    // checks above would hardly run and the test would still pass.
    EXPECT_GT(parsedCount, 25);
}

TEST_F(MalformedInputTest, DuplicatedKeysAndByteOrderMarks) {
    const char* cases[] = {
        R"({"Count": 1, "Count": "x", "Count": 3})",
        R"({"Reward": {"Amount": 2}, "Reward": [1]})",
        R"({"Operand": {"_type": "Tag", "_type": "Node", "_value": "x"}})",
        R"({"Operand": {"_type": "Tag", "_value": "x", "_value": {"Operator": 1}}})",
        R"({"Variants": [{"Id": "a", "Id": null}]})",
    };
    for (const char* text : cases) {
        VoJsonParseResult parsed = VoJson::Parse(text);
        // Whether repeated keys are refused or one of them wins is left to the parser. What
        // matters here is that an accepted text can then be decoded and used.
        if (parsed.Ok()) DecodeAndExercise<MalDerivedRecord>(*parsed.Value, text);
    }
    // A mark inside or after the document is refused.
    EXPECT_FALSE(VoJson::Parse("{\"Count\": \xEF\xBB\xBF 1}").Ok());
    EXPECT_FALSE(VoJson::Parse("{\"Count\": 1}\xEF\xBB\xBF").Ok());
    // A mark with no document behind it, followed by a mark cut off after two bytes.
    EXPECT_FALSE(VoJson::Parse("\xEF\xBB\xBF").Ok());
    EXPECT_FALSE(VoJson::Parse("\xEF\xBB").Ok());
    EXPECT_FALSE(VoJson::Parse("{\"Name\": \"\xC3\x28\"}").Ok());
}

// Wraps the given commands in a command set. Patch({"_type": 7}) becomes {"_classId":
// "CommandSet", "Commands": [{"_type": 7}]}, so the damage sits in the command while the envelope
// is well formed.
std::string Patch(const std::string& commands) {
    return R"({"_classId": "CommandSet", "Commands": [)" + commands + "]}";
}

TEST_F(MalformedInputTest, BrokenPatchCommandSets) {
    folders.Packaged("Config/AppConfig.voconfig", R"({"BuildNumber": 100})");
    // The first six entries damage the envelope and the rest damage single commands. The good
    // record holds three Scores, two Variants and one Bonus, so indexes such as -1, 99 and
    // 2147483647 are outside every one of these lists.
    const std::vector<std::string> commands = {
        R"({"_classId": 5})",
        R"({"_classId": null, "Commands": []})",
        R"({"_classId": "CommandSet", "Commands": {}})",
        R"({"_classId": "CommandSet", "Commands": "x"})",
        R"({"_classId": "CommandSet", "Commands": [null, 1, "a", [], {}]})",
        R"({"_classId": "NoSuchClass", "Commands": []})",
        Patch(R"({"_type": 7})"),
        Patch(R"({"_type": "NoSuchCommand", "_value": {}})"),
        Patch(R"({"_type": "AddLast"})"),
        Patch(R"({"_type": "AddLast", "_value": null})"),
        Patch(R"({"_type": "AddLast", "_value": []})"),
        Patch(R"({"_type": "AddLast", "_value": {"Content": {"Amount": "x"}}})"),
        Patch(R"({"_type": "RemoveAt", "_value": {"Index": -1}})"),
        Patch(R"({"_type": "RemoveAt", "_value": {"Index": 2147483647}})"),
        Patch(R"({"_type": "RemoveAt", "_value": {"Index": 1e400}})"),
        Patch(R"({"_type": "RemoveAt", "_value": {"Index": "0"}})"),
        Patch(R"({"_type": "InsertAt", "_value": {"Index": -5, "Content": 1}})"),
        Patch(R"({"_type": "InsertAt", "_value": {"Index": 99, "Content": 1}})"),
        Patch(R"({"_type": "Swap", "_value": {"IndexA": -1, "IndexB": 99}})"),
        Patch(R"({"_type": "Move", "_value": {"IndexA": 99, "IndexB": -1}})"),
        Patch(R"({"_type": "RemoveByKey", "_value": {"ChildKey": null}})"),
        Patch(R"({"_type": "RemoveByKey", "_value": {"ChildKey": "nope"}})"),
        Patch(R"({"_type": "ApplyValue", "_value": {"Content": [1, 2]}})"),
        Patch(R"({"_type": "ApplyValue", "_value": {"Content": {"_classId": "CommandSet", "Commands": [1]}}})"),
        Patch(R"({"_type": "IfBuildNumber", "_value": {"BuildNumber": "x", "Operator": "Nope"}})"),
        Patch(R"({"_type": "IfBuildNumber", "_value": {"BuildNumber": 1e400, "Operator": 3, "Commands": 5}})"),
        Patch(R"({"_type": "IfBuildNumber", "_value": {"BuildNumber": 1, "Operator": "Greater",
                  "Commands": [{"_type": "RemoveAt", "_value": {"Index": -3}}]}})"),
    };
    for (const std::string& command : commands) {
        VoJsonParseResult parsed = VoJson::Parse(command);
        // The commands are wrong in meaning, not in syntax. One that did not parse would test
        // nothing below, so that ends the test.
        ASSERT_TRUE(parsed.Ok()) << command;
        // Into the record, a list of it, a list of numbers and the free-form value.
        for (const char* field : {"", "Scores", "Bonuses", "Variants", "Extra", "Reward", "Operand"}) {
            boost::json::value node = *parsed.Value;
            // An empty name applies the command to the record itself. Other names wrap it first,
            // so that "Scores" gives {"Scores": {"_classId": ...}} and the patch is aimed at that
            // field.
            if (*field != '\0') {
                boost::json::object holder;
                holder[field] = node;
                node = std::move(holder);
            }
            auto record = std::make_shared<MalDerivedRecord>();
            record->SetKey("Level");
            // A full good record is decoded as the bundled layer first, because a patch needs
            // existing content to act on. A new record is used for each pair, so one patch cannot
            // affect the next.
            record->Decode(ParseJson(kGoodText), VS::AppBundle);
            // Confirms a clean start, so trouble seen afterwards comes from the patch.
            ASSERT_EQ(ErrorsIn(*record), std::vector<std::string>{});
            EXPECT_NO_THROW(record->Decode(node, VS::Downloaded)) << command;
            ExerciseDecoded(*record, std::string(field) + " <- " + command);
        }
    }
}

TEST_F(MalformedInputTest, BrokenUnions) {
    const char* cases[] = {
        R"({})",
        R"({"_type": null})",
        R"({"_type": 3, "_value": "x"})",
        R"({"_type": true})",
        R"({"_type": [], "_value": {}})",
        R"({"_type": {}, "_value": {}})",
        R"({"_type": "", "_value": "x"})",
        R"({"_type": "Unknown", "_value": "x"})",
        R"({"_type": "tag", "_value": "x"})",
        R"({"_type": "Tag"})",
        R"({"_type": "Tag", "_value": null})",
        R"({"_type": "Tag", "_value": {"a": 1}})",
        R"({"_type": "Node", "_value": "x"})",
        R"({"_type": "Node", "_value": {"Tags": "x"}})",
        R"({"_value": "x"})",
        R"({"_type": "Node", "_value": {"_type": "Tag", "_value": "x"}})",
    };
    for (const char* text : cases) {
        // The union is tried alone first, where it is the root of its own tree, and then again
        // below as a field of the record.
        auto operand = std::make_shared<VoUnion<>>(OperandTypes(), OperandIds());
        operand->SetKey("Operand");
        EXPECT_NO_THROW(operand->Decode(ParseJson(text), VS::AppBundle)) << text;
        EXPECT_NO_THROW(operand->ToJsonString(0, VS::Any)) << text;
        EXPECT_NO_THROW(operand->ToLogString(VS::Any, false)) << text;
        EXPECT_NO_THROW(operand->Validate(VoValidationMode::Fix, true)) << text;

        boost::json::object holder;
        holder["Operand"] = ParseJson(text);
        DecodeAndExercise<MalDerivedRecord>(boost::json::value(std::move(holder)), text);
    }
    // A type id of the wrong kind fails its decode; an unknown one leaves no
    // member and fails validation.
    auto wrongKind = std::make_shared<VoUnion<>>(OperandTypes(), OperandIds());
    wrongKind->Decode(ParseJson(R"({"_type": 3, "_value": "x"})"), VS::AppBundle);
    // The failure is looked up on the type id and not on the union, since the id is the value that
    // could not be decoded.
    EXPECT_NE(wrongKind->ValueTypeId().DecodeException(), nullptr);
    auto unknown = std::make_shared<VoUnion<>>(OperandTypes(), OperandIds());
    unknown->Decode(ParseJson(R"({"_type": "Unknown", "_value": "x"})"), VS::AppBundle);
    // An unknown id is a valid string, so it takes validation to find that no member carries it.
    // The checks below read the result of this pass.
    unknown->Validate(VoValidationMode::Silent, true);
    EXPECT_EQ(unknown->Value(), nullptr);
    EXPECT_FALSE(unknown->IsValid());
}

TEST_F(MalformedInputTest, OrderedSetsWithDuplicateAndNullKeys) {
    const char* cases[] = {
        R"([{"Id": "a"}, {"Id": "a"}])",
        R"([{"Id": "a"}, {"Id": "b"}, {"Id": "a", "Weight": 9}])",
        R"([{"Id": null}, {"Id": null}])",
        R"([{}, {}])",
        R"([null, null, {"Id": "a"}])",
        R"([{"Id": ""}, {"Id": ""}])",
        R"([{"Id": 5}, {"Id": "5"}])",
        R"([1, "a", [], true])",
        R"([{"Id": "a", "Weight": "x"}, {"Id": "a", "Weight": []}])",
    };
    for (const char* text : cases) {
        // The same set object goes through three decodes: the bad text on its own, a good bundled
        // list, and the bad text again as a downloaded layer. The last step covers merging bad
        // items into keys "a" and "b" that already exist.
        auto set = std::make_shared<VoOrderedSet<MalVariant>>();
        set->SetKey("Variants");
        EXPECT_NO_THROW(set->Decode(ParseJson(text), VS::AppBundle)) << text;
        EXPECT_NO_THROW(set->ToJsonString(0, VS::Any)) << text;
        EXPECT_NO_THROW(set->ToLogString(VS::Any, false)) << text;
        EXPECT_NO_THROW(set->Validate(VoValidationMode::Fix, true)) << text;
        // Layered over a good set, as a downloaded file would be.
        set->Decode(ParseJson(R"([{"Id": "a"}, {"Id": "b"}])"), VS::AppBundle);
        EXPECT_NO_THROW(set->Decode(ParseJson(text), VS::Downloaded)) << text;
        EXPECT_NO_THROW(set->ToJsonString(0, VS::Any)) << text;

        boost::json::object holder;
        holder["Variants"] = ParseJson(text);
        DecodeAndExercise<MalDerivedRecord>(boost::json::value(std::move(holder)), text);
    }
}

// Whole documents of random JSON in the record's shape.
boost::json::value RandomNode(uint64_t& state, int depth) {
    // Beyond depth 4 the draw is limited to the first five cases, which are all leaves, so
    // recursion ends at depth 5 at the latest. Above that, arrays take one draw in eight and
    // objects two.
    switch (Next(state) % (depth > 4 ? 5 : 8)) {
        case 0: return nullptr;
        case 1: return Next(state) % 2 == 0;
        // The cast keeps all 64 bits, so about half of the integers are negative and most are far
        // outside the 32-bit range.
        case 2: return static_cast<int64_t>(Next(state));
        // Dividing by a thousand gives numbers with a fraction, so 1500 would become 1.5, though
        // most draws stay very large.
        case 3: return static_cast<double>(static_cast<int64_t>(Next(state))) / 1e3;
        case 4: {
            static const char* kTexts[] = {
                "", "a", "Tag", "Node", "Star", "2024-02-30T00:00:00Z", "-1:00:00", "CommandSet", "\xE2\x82\xAC"};
            // The 9 must equal the number of texts above, and likewise the 12 below for the keys.
            // Adding an entry without raising the number leaves it unused.
            return boost::json::string(kTexts[Next(state) % 9]);
        }
        case 5: {
            boost::json::array array;
            for (uint64_t i = Next(state) % 4; i > 0; --i) array.push_back(RandomNode(state, depth + 1));
            return array;
        }
        default: {
            static const char* kKeys[] = {"Count", "Reward",  "Amount",   "Id",       "_type", "_value",
                                          "Tags",  "Operand", "_classId", "Commands", "Extra", "Variants"};
            boost::json::object object;
            // Draws up to three members from names the record, its union and the command sets
            // know, which makes accidental near matches likely. A name drawn twice overwrites its
            // earlier value, so the object can end up smaller.
            for (uint64_t i = Next(state) % 4; i > 0; --i)
                object[kKeys[Next(state) % 12]] = RandomNode(state, depth + 1);
            return object;
        }
    }
}

TEST_F(MalformedInputTest, GeneratedDocuments) {
    uint64_t state = 77;
    for (int i = 0; i < 250; ++i) {
        boost::json::object document;
        for (int f = 0; f < 4; ++f) {
            // The right side of an assignment is evaluated first in C++17, so the value is drawn
            // before the field name. Names can repeat, which means a document has between one and
            // four fields.
            document[FieldNames()[Next(state) % FieldNames().size()]] = RandomNode(state, 0);
        }
        const boost::json::value node(std::move(document));
        // The document is written out as the label, so a failing random case can be read and
        // reproduced without running the generator.
        DecodeAndExercise<MalDerivedRecord>(node, VoJson::Write(node));
    }
}

// -- the player's save file --------------------------------------------------

class MalformedSaveTest : public ::testing::Test {
protected:
    // Makes a new record at each call, so values seen afterwards come from disk or from defaults
    // and not from an earlier object in memory.
    static std::shared_ptr<StandInSaveRecord> Load(const std::string& id) {
        auto record = std::make_shared<StandInSaveRecord>(id);
        record->LoadCombined(VoValidationMode::Fix, false);
        return record;
    }
    static void WriteRaw(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the bytes exactly as given, which the later comparisons with the kept
        // copy need. The stream closes on return, so the text is on disk before a load follows.
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

    PlayerFolders folders;
    LogCapture log;
};

TEST_F(MalformedSaveTest, UnreadableSavesAreKeptAsideBeforeAFreshRecordIsWritten) {
    const auto path = PlayerFolders::SaveFile("p1");
    // The entries fail at different stages: a text cut off midway, an empty file, a lone byte
    // order mark, broken UTF-8, and then complete JSON that is not an object.
    const std::string corrupt[] = {
        R"({"Level": 7, "Gold": {"Ba)",
        "",
        "\xEF\xBB\xBF",
        "{\"Level\": \"\xC3\x28\"}",
        "[1, 2]",
        "\"save\"",
        "42",
        "true",
    };
    for (const std::string& text : corrupt) {
        SCOPED_TRACE(text);
        // Clears the copy left by the previous round, so the existence check below proves that
        // this load made one.
        std::filesystem::remove(path.string() + ".corrupt");
        WriteRaw(path, text);
        auto record = Load("p1");
        EXPECT_NE(record->DecodeException(), nullptr);
        // 1 is the declared default of Level, showing that nothing from the damaged file was taken
        // over.
        EXPECT_EQ(record->Level->Value(), 1);
        ASSERT_TRUE(std::filesystem::exists(path.string() + ".corrupt"));
        EXPECT_EQ(ConfigFolders::Read(path.string() + ".corrupt"), text);

        record->Level->SetValue(3);
        EXPECT_TRUE(record->SaveIfDirty());
        // Read through a second record, which proves that the new value reached the disk and that
        // the file loads again.
        EXPECT_EQ(Load("p1")->Level->Value(), 3);
        // Checked once more after the save and the reload, because neither may replace the
        // player's only copy of the old bytes.
        EXPECT_EQ(ConfigFolders::Read(path.string() + ".corrupt"), text);
        std::filesystem::remove(path);
    }
}

// A broken field or a broken test file costs that value only: the good save
// on disk stays as it was.
TEST_F(MalformedSaveTest, GoodSaveSurvivesBrokenFieldsAndABrokenTestFile) {
    const auto path = PlayerFolders::SaveFile("p1");
    {
        auto record = Load("p1");
        record->Level->SetValue(7);
        record->Gold->SetValue(250);
        ASSERT_TRUE(record->SaveIfDirty());
    }
    // Kept as the reference for both halves of the test: first to show the file was not rewritten,
    // then as the text to damage.
    const std::string good = ConfigFolders::Read(path);

    auto record = std::make_shared<StandInSaveRecord>("p1");
    // The record is created first because it knows where its test file belongs. The file must be
    // in place before LoadCombined reads the layers.
    WriteRaw(record->TestPath().GetPath(), R"({"Level": [}})");
    record->LoadCombined(VoValidationMode::Fix, false);
    EXPECT_EQ(record->Level->Value(), 7);
    EXPECT_EQ(record->Gold->Value(), 250);
    // Nothing was changed by hand, so there is nothing to save. If the broken layer marked the
    // record dirty, this call would rewrite a good file.
    EXPECT_FALSE(record->SaveIfDirty());
    EXPECT_EQ(ConfigFolders::Read(path), good);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".corrupt"));
    // Removed so that the second half sees the damaged save alone.
    std::filesystem::remove(record->TestPath().GetPath());

    std::string broken = good;
    const std::size_t at = broken.find("\"Level\"");
    ASSERT_NE(at, std::string::npos) << good;
    // The offset 8 skips the seven characters of the quoted key and the colon. "Level":7 becomes
    // "Level": "seven", "Ignored":7, so the text remains valid JSON while one field has the wrong
    // kind and the old number moves to an unknown key.
    broken.insert(at + 8, " \"seven\", \"Ignored\":");
    WriteRaw(path, broken);
    auto partial = Load("p1");
    // The field beside the broken one still loads: 250 was saved, while the default would be 100.
    EXPECT_EQ(partial->Gold->Value(), 250);
    // What did not decode would be lost at the next save: the file is copied aside.
    EXPECT_EQ(ConfigFolders::Read(path.string() + ".corrupt"), broken);
    // Loading alone leaves the damaged file in place. It was copied aside, not moved or rewritten.
    EXPECT_EQ(ConfigFolders::Read(path), broken);
}

}  // namespace
