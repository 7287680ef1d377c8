/*
 * Decodes patches, JSON objects whose class id is CommandSet, into single values, records and
 * lists, and checks what the commands do to their target. A patch is read whole before anything is
 * applied, so one command that does not decode stops them all. After that the commands run in
 * order, and the first to fail ends the run while earlier effects stay. In both cases the failure
 * is kept as the target's decode error. Conditions compare with the application's build number,
 * which the fixture sets to 100, and created files go below the persistent data path.
 */
#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/appconfig/VoCommand.h"
#include "engine/config/appconfig/VoCommandSet.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoItemCounter.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoAssetDatabaseLookupTable.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoValueFactory.h"
#include "engine/core/reflection/VoTypeRegistry.h"

#include "ConfigFileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class PatchRecord : public VoDictionary<> {
public:
    // Level 5 is what an untouched record shows, so a test that still reads 5 knows that no
    // command changed it.
    VO_FIELD(VoInt, Level, 5);
    VO_FIELD(VoString, Name, "start");
};

boost::json::value Parse(const std::string& text) { return *VoJson::Parse(text).Value; }

// Wraps a comma-separated run of commands in the envelope that marks an object as a patch; an
// entry is a _type with an optional _value.
std::string Patch(const std::string& commands) {
    return R"({"_classId": "CommandSet", "Commands": [)" + commands + "]}";
}

class PatchCommandTest : public ::testing::Test {
protected:
    // The application config in the app package says build 100.
    PatchCommandTest() {
        // Written before the Unload, so that a config loaded by an earlier test is dropped and the
        // next use finds build 100. The folders member already exists at this point, as members
        // are constructed before the constructor's body runs.
        folders.Packaged("Config/AppConfig.voconfig", R"({"BuildNumber": 100})");
        VoAppConfig::Unload();
    }
    // Runs while folders still exists, and keeps build 100 from reaching tests that follow.
    ~PatchCommandTest() override { VoAppConfig::Unload(); }
    void SetUp() override { VoDynamicClassFactory::Register(); }

    LookupTableFolders folders;

    // Empty when there is no error, so it can be streamed into a failure message without a null
    // check first.
    static std::string Error(const VoValue& value) {
        const VoDecodeError* error = value.DecodeException();
        return error != nullptr ? error->message : std::string();
    }
};

TEST_F(PatchCommandTest, SecondOfThreeFailingKeepsFirstAndSkipsThird) {
    auto items = std::make_shared<VoList<VoInt>>();
    items->SetKey("Items");
    items->Decode(Parse("[7]"), VoValueSource::AppBundle);

    // AddLast makes 7, 1. A list of plain values does not carry out RemoveByKey, so the run ends
    // there and 3 is not added.
    items->Decode(Parse(Patch(R"({"_type": "AddLast", "_value": {"Content": 1}},
                                 {"_type": "RemoveByKey", "_value": {"ChildKey": "0"}},
                                 {"_type": "AddLast", "_value": {"Content": 3}})")),
                  VoValueSource::Downloaded);

    ASSERT_EQ(items->Count(), 2);
    EXPECT_EQ(items->Item(0)->Value(), 7);
    EXPECT_EQ(items->Item(1)->Value(), 1);
    EXPECT_EQ(Error(*items),
              "Error processing command on object=Items; Error=Unsupported Command=VoRemoveByKey for object=Items");
}

// The class key is found wherever the object holds it and whatever its size;
// a key of its length that is not it leaves an ordinary node.
TEST_F(PatchCommandTest, FindsTheClassKeyAnywhereInTheObject) {
    const std::string apply = R"("Commands": [{"_type": "ApplyValue", "_value": {"Content": {"Level": 2}}}])";
    // Twenty members to put ahead of the class key, so that finding it cannot rest on a small
    // object or on a place at the front.
    std::string many;
    for (int i = 0; i < 20; ++i) many += "\"Extra" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    struct Case {
        std::string text;
        int level;
    } cases[] = {
        {R"({"_classId": "CommandSet", )" + apply + "}", 2},
        {"{" + apply + R"(, "_classId": "CommandSet"})", 2},
        {"{" + many + apply + R"(, "_classId": "CommandSet"})", 2},
        {"{" + many + R"("_classId": "CommandSet", )" + apply + "}", 2},
        {R"({"Level": 3, "_classID": "CommandSet"})", 3},
        {R"({"Level": 3, "_classIdX": "CommandSet"})", 3},
        {"{" + many + R"("Level": 3, "_classid": "CommandSet"})", 3},
    };
    for (const Case& c : cases) {
        // A new record starts at level 5, so 2 shows that the patch was applied, 3 that the object
        // was read as ordinary data, and 5 would mean neither.
        PatchRecord record;
        record.SetKey("Config");
        record.Decode(Parse(c.text), VoValueSource::Downloaded);
        EXPECT_EQ(record.Level->Value(), c.level) << c.text;
    }
}

TEST_F(PatchCommandTest, RecognisesOnlyCommandSets) {
    PatchRecord record;
    record.SetKey("Config");

    // An empty list of commands is a valid patch that does nothing, while a missing or null list,
    // next, is an error.
    record.Decode(Parse(R"({"_classId": "CommandSet", "Commands": []})"), VoValueSource::Downloaded);
    EXPECT_EQ(record.DecodeException(), nullptr);
    EXPECT_EQ(record.Level->Value(), 5);

    record.Decode(Parse(R"({"_classId": "CommandSet"})"), VoValueSource::Downloaded);
    EXPECT_EQ(Error(record), "Empty VoCommandSet for Target=Config");
    record.Decode(Parse(R"({"_classId": "CommandSet", "Commands": null})"), VoValueSource::Downloaded);
    EXPECT_EQ(Error(record), "Empty VoCommandSet for Target=Config");

    record.Decode(Parse(R"({"_classId": "CommandSet", "Commands": 4})"), VoValueSource::Downloaded);
    // With position 0, rfind tests for a prefix: it gives 0 on a match at the start and npos
    // otherwise. The rest of the message is left open.
    EXPECT_EQ(Error(record).rfind("Could not decode VoCommandSet for Target=Config; Error=", 0), 0u) << Error(record);

    // A command whose own data does not decode fails the whole patch, even
    // inside a block: nothing is applied.
    record.Decode(Parse(Patch(R"({"_type": "ApplyValue", "_value": {"Content": {"Level": 2}}},
                                 {"_type": "RemoveByKey", "_value": 7})")),
                  VoValueSource::Downloaded);
    EXPECT_EQ(
        Error(record).rfind("Could not decode VoCommandSet for Target=Config; Error=Invalid RemoveByKey command: ", 0),
        0u)
        << Error(record);
    // The broken command sits in a block nested in a condition, and IndexA holds a text where a
    // number belongs; the error still surfaces while the patch is read.
    record.Decode(Parse(Patch(R"({"_type": "IfBuildNumber", "_value": {"BuildNumber": 1, "Operator": "Equals",
                                  "ElseBlock": {"Commands": [{"_type": "SwapOrderByIndex", "_value": {"IndexA": "x"}}]}}})")),
                  VoValueSource::Downloaded);
    EXPECT_NE(Error(record).find("Invalid SwapOrderByIndex command: "), std::string::npos) << Error(record);
    // Still the default: the valid ApplyValue with level 2, ahead of the broken RemoveByKey above,
    // had no effect either.
    EXPECT_EQ(record.Level->Value(), 5);

    // Any other class id is ordinary data.
    record.Decode(Parse(R"({"_classId": "Other", "Level": 9})"), VoValueSource::Downloaded);
    EXPECT_EQ(record.DecodeException(), nullptr);
    EXPECT_EQ(record.Level->Value(), 9);
    EXPECT_TRUE(record.ContainsKey("_classId"));
}

struct BuildCase {
    const char* op;
    int buildNumber;
    int expected;  // 1: if-block, 2: else-block
};

class IfBuildNumberTest : public PatchCommandTest, public ::testing::WithParamInterface<BuildCase> {};

// The application's build number is the left operand: GreaterThan with 99 asks whether 100 > 99
// and takes the if-block, GreaterThanEquals with 101 asks whether 100 >= 101 and takes the
// else-block.
TEST_P(IfBuildNumberTest, ComparesAppBuildNumber100) {
    const BuildCase& c = GetParam();
    VoInt value(0);
    value.SetKey("Value");
    value.Decode(Parse(Patch(R"({"_type": "IfBuildNumber", "_value": {"BuildNumber": )" +
                             std::to_string(c.buildNumber) + R"(, "Operator": ")" + c.op + R"(",
                        "IfBlock": {"Commands": [{"_type": "ApplyValue", "_value": {"Content": 1}}]},
                        "ElseBlock": {"Commands": [{"_type": "ApplyValue", "_value": {"Content": 2}}]}}})")),
                 VoValueSource::Downloaded);
    EXPECT_EQ(value.DecodeException(), nullptr) << Error(value);
    EXPECT_EQ(value.Value(), c.expected) << c.op << " " << c.buildNumber;
}

// Each of the six operators appears with a number that makes it true and one that makes it false.
// One of the two is 100 itself, since that is where the strict and the inclusive forms differ.
INSTANTIATE_TEST_SUITE_P(Operators, IfBuildNumberTest,
                         ::testing::Values(BuildCase{"Equals", 100, 1}, BuildCase{"Equals", 99, 2},
                                           BuildCase{"NotEquals", 100, 2}, BuildCase{"NotEquals", 101, 1},
                                           BuildCase{"GreaterThan", 100, 2}, BuildCase{"GreaterThan", 99, 1},
                                           BuildCase{"GreaterThanEquals", 100, 1},
                                           BuildCase{"GreaterThanEquals", 101, 2}, BuildCase{"LessThan", 100, 2},
                                           BuildCase{"LessThan", 101, 1}, BuildCase{"LessThanEquals", 100, 1},
                                           BuildCase{"LessThanEquals", 99, 2}));

TEST_F(PatchCommandTest, IfBuildNumberWithoutBlockAppliesNothing) {
    VoInt value(4);
    // 100 > 100 is false and there is no ElseBlock to take, so the value keeps 4, and that counts
    // as success.
    value.Decode(Parse(Patch(R"({"_type": "IfBuildNumber",
                                 "_value": {"BuildNumber": 100, "Operator": "GreaterThan",
                                            "IfBlock": {"Commands": [{"_type": "ApplyValue", "_value": {"Content": 1}}]}}})")),
                 VoValueSource::Downloaded);
    EXPECT_EQ(value.DecodeException(), nullptr) << Error(value);
    EXPECT_EQ(value.Value(), 4);
    EXPECT_THROW(VoIfBuildNumberCommand::Compare(1, static_cast<VoCommandOperators>(6), 1),
                 VoArgumentOutOfRangeException);
}

// An operator name that names no operator is no comparison: the command
// fails instead of choosing a block, and the value keeps what it held.
TEST_F(PatchCommandTest, IfBuildNumberWithUnknownOperatorFails) {
    VoInt value(4);
    value.SetKey("Value");
    value.Decode(Parse(Patch(R"({"_type": "IfBuildNumber", "_value": {"BuildNumber": 100, "Operator": "AtLeast",
                        "IfBlock": {"Commands": [{"_type": "ApplyValue", "_value": {"Content": 1}}]},
                        "ElseBlock": {"Commands": [{"_type": "ApplyValue", "_value": {"Content": 2}}]}}})")),
                 VoValueSource::Downloaded);
    EXPECT_EQ(value.Value(), 4);
    ASSERT_NE(value.DecodeException(), nullptr);
    // The patch itself decoded, so the text speaks of processing a command, not of a command set
    // that could not be decoded.
    EXPECT_EQ(Error(value).rfind("Error processing command on object=Value; Error=", 0), 0u) << Error(value);
}

TEST_F(PatchCommandTest, IfBuildNumberBuiltInCode) {
    VoCommandSet ifBlock;
    ifBlock.AddCommand(std::make_shared<VoApplyValueCommand>(std::string("11")));
    VoCommandSet patch;
    patch.AddCommand(std::make_shared<VoIfBuildNumberCommand>(100, VoCommandOperators::Equals, &ifBlock, nullptr));
    VoInt value(0);
    // Goes through JSON text and back, so what the classes write is held to what the decoder
    // reads. 100 equals build 100, hence the 11 of the if-block.
    value.Decode(Parse(patch.ToJsonString(0, VoValueSource::Any)), VoValueSource::Downloaded);
    EXPECT_EQ(value.DecodeException(), nullptr) << Error(value);
    EXPECT_EQ(value.Value(), 11);
}

TEST_F(PatchCommandTest, ApplyValueAndMergeRule) {
    VoInt value(10);
    // A null content is applied as a value: it clears the 10 and is not taken for a missing
    // content.
    value.Decode(Parse(Patch(R"({"_type": "ApplyValue", "_value": {"Content": null}})")), VoValueSource::Downloaded);
    EXPECT_TRUE(value.IsUndefined());

    // A content that is a patch is applied when the content is decoded.
    value.Decode(Parse(Patch(R"({"_type": "ApplyValue", "_value": {"Content": {"_classId": "CommandSet",
                                  "Commands": [{"_type": "ApplyValue", "_value": {"Content": 8}}]}}})")),
                 VoValueSource::Downloaded);
    EXPECT_EQ(value.DecodeException(), nullptr) << Error(value);
    EXPECT_EQ(value.Value(), 8);
    EXPECT_TRUE(value.IsFromSource(VoValueSource::Downloaded));

    value.Decode(Parse(Patch(R"({"_type": "SetMergeRule", "_value": {"Rule": "Max"}})")), VoValueSource::Downloaded);
    EXPECT_EQ(value.MergeRule(), VoMergeRule::Max);
    // Under Max the larger of 8 and 3 stays; the rule set by the patch before holds for later
    // layers too.
    value.Decode(Parse("3"), VoValueSource::Downloaded);
    EXPECT_EQ(value.Value(), 8);
}

TEST_F(PatchCommandTest, StructuralCommandsOnRecordsAndLists) {
    PatchRecord record;
    record.SetKey("Config");
    // An unknown command type and a null entry are passed over without an error, unlike an unknown
    // operator or a command the target does not support.
    record.Decode(Parse(Patch(R"({"_type": "RemoveByKey", "_value": {"ChildKey": "Name"}},
                                 {"_type": "NoSuchCommand", "_value": {}},
                                 null)")),
                  VoValueSource::Downloaded);
    EXPECT_EQ(record.DecodeException(), nullptr) << Error(record);
    EXPECT_FALSE(record.ContainsKey("Name"));
    EXPECT_TRUE(record.ContainsKey("Level"));

    VoList<VoInt> items;
    items.SetKey("Items");
    items.Decode(Parse("[1, 2, 3]"), VoValueSource::AppBundle);
    // Step by step: 1,2,3 becomes 3,2,1, then 9,3,2,1, then 9,30,2,1 and last 9,30,2. ApplyAtIndex
    // counts positions after AddFirst has shifted them.
    items.Decode(Parse(Patch(R"({"_type": "SwapOrderByIndex", "_value": {"IndexA": 0, "IndexB": 2}},
                                {"_type": "AddFirst", "_value": {"Content": 9}},
                                {"_type": "ApplyAtIndex", "_value": {"Index": 1, "Content": 30}},
                                {"_type": "RemoveLast"})")),
                 VoValueSource::Downloaded);
    EXPECT_EQ(items.DecodeException(), nullptr) << Error(items);
    EXPECT_EQ(items.ToJsonString(0, VoValueSource::Any), "[9,30,2]");

    // A command that only values of another kind carry out.
    VoInt leaf(1);
    leaf.SetKey("Leaf");
    leaf.Decode(Parse(Patch(R"({"_type": "RemoveAll"})")), VoValueSource::Downloaded);
    EXPECT_EQ(Error(leaf),
              "Error processing command on object=Leaf; Error=Unsupported Command=VoRemoveAllCommand for object=Leaf");
}

TEST_F(PatchCommandTest, UnionFromCodeNeedsACommandClass) {
    // Derives from the command base but is none of the classes the union knows, so the union's
    // constructor refuses it.
    class StrayCommand : public VoCommand {};
    try {
        VoCommandUnion element(std::make_shared<StrayCommand>());
        FAIL() << "no throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Invalid command type=", 0), 0u);
    }
    VoCommandUnion element(std::make_shared<VoRemoveAllCommand>());
    EXPECT_EQ(element.TypeId(), "RemoveAll");
    // Content given as text is parsed in the constructor, so broken JSON fails there and not when
    // the patch is applied.
    EXPECT_THROW(VoApplyValueCommand(std::string("{oops")), std::invalid_argument);

    // Every command class is creatable by type, as union members are.
    std::shared_ptr<VoRemoveByKey> created = VoValueFactory::CreateInstanceFromType<VoRemoveByKey>();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->ContainsKey("ChildKey"));
}

class CreateConfigFileTest : public PatchCommandTest {
protected:
    static std::filesystem::path Downloaded(const std::string& name) {
        return std::filesystem::path(platform::Application::GetPersistentDataPath()) / "Config" / (name + ".voconfig");
    }
};

TEST_F(CreateConfigFileTest, UnknownGuidWritesUnderTheGuidAndRegistersIt) {
    VoInt target(1);
    target.Decode(Parse(Patch(R"({"_type": "CreateConfigFile",
                                  "_value": {"Guid": "abc123", "Content": {"A": {"B": 1}}}})")),
                  VoValueSource::Downloaded);
    EXPECT_EQ(target.DecodeException(), nullptr) << Error(target);
    // The file starts with the three bytes of the UTF-8 byte order mark and is indented by three
    // spaces a level; the exact match pins both.
    EXPECT_EQ(ConfigFolders::Read(Downloaded("abc123")), "\xEF\xBB\xBF{\n   \"A\": {\n      \"B\": 1\n   }\n}");

    auto table = VoAssetDatabaseLookupTable::Instance();
    EXPECT_TRUE(table->IsDynamicallyCreatedFile("abc123"));
    std::optional<std::string> error;
    EXPECT_EQ(table->GuidToFilePath("abc123", false, error).FileName(), "abc123");
}

TEST_F(CreateConfigFileTest, KnownGuidWritesTheDownloadedLayerOfItsFile) {
    VoCreateConfigFileCommand command("g-levels-a", Parse("[1]"));
    command.CreateFile();
    // This guid already belongs to Levels in the lookup table, so the content goes to that file,
    // and neither a file nor a dynamic entry appears under the guid.
    EXPECT_EQ(ConfigFolders::Read(Downloaded("Levels")), "\xEF\xBB\xBF[\n   1\n]");
    EXPECT_FALSE(std::filesystem::exists(Downloaded("g-levels-a")));
    EXPECT_FALSE(VoAssetDatabaseLookupTable::Instance()->IsDynamicallyCreatedFile("g-levels-a"));
}

TEST_F(CreateConfigFileTest, RefusesNamesThatAreNotPlainFileNames) {
    for (const char* guid : {"../escape", "a/b", ""}) {
        VoCreateConfigFileCommand command(guid, Parse("{}"));
        EXPECT_THROW(command.CreateFile(), std::invalid_argument) << guid;
    }
    // Taken from the Config folder, ../escape would end up here, in the persistent root.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(platform::Application::GetPersistentDataPath()) /
                                         "escape.voconfig"));
}

// More value classes than the per-thread table of patch-command answers has
// slots, every fifth a command: the command factory is asked for each decoded
// value that is no command, and for no command, however the classes collide.
template <int N>
class NumberedValue : public VoInt {};

// Counts as a command by its second base alone; Apply does nothing, as only the class matters
// here.
template <int N>
class NumberedCommand : public VoInt, public IVoPatchCommand {
public:
    void Apply(VoValue&, VoValueSource) override {}
};

template <int N>
VoValue* Numbered() {
    // Each N is a class of its own with one static object, so the pointers stay valid for the
    // whole test. Numbers divisible by 5 are commands: 0, 5, 10.
    if constexpr (N % 5 == 0) {
        static NumberedCommand<N> command;
        return &command;
    } else {
        static NumberedValue<N> value;
        return &value;
    }
}

template <int... N>
std::vector<VoValue*> AllNumbered(std::integer_sequence<int, N...>) {
    return {Numbered<N>()...};
}

int gFactoryAsked = 0;

std::shared_ptr<VoValue> CountingFactory(const boost::json::value&, VoValue&) {
    ++gFactoryAsked;
    return nullptr;
}

TEST(VoPatchCommandAnswers, EveryClassIsToldApartAmongMoreClassesThanSlots) {
    constexpr int kClasses = 1200;
    const std::vector<VoValue*> values = AllNumbered(std::make_integer_sequence<int, kClasses>());
    // The factory is shared by all values, so the one in place is kept and put back at the end for
    // other tests.
    const VoValue::CommandFactory previous = VoValue::GetCommandFactory();
    VoValue::SetCommandFactory(&CountingFactory);
    // Only an object can stand for commands.
    const boost::json::value node = boost::json::object{{"Amount", 3}};
    for (int round = 0; round < 3; ++round) {
        gFactoryAsked = 0;
        for (VoValue* value : values) value->Decode(node, VoValueSource::AppBundle);
        // 1200 classes with 240 commands among them leave 960 questions. The rounds repeat this
        // because later ones meet a table that earlier classes have already filled, where a
        // mixed-up answer would change the count.
        EXPECT_EQ(gFactoryAsked, kClasses - kClasses / 5) << "round " << round;
    }
    // A command and a plain value asked after the others: only the plain one asks.
    gFactoryAsked = 0;
    values[5]->Decode(node, VoValueSource::AppBundle);
    values[6]->Decode(node, VoValueSource::AppBundle);
    EXPECT_EQ(gFactoryAsked, 1);
    // A node that is no object is decoded without asking.
    values[7]->Decode(boost::json::value(3), VoValueSource::AppBundle);
    EXPECT_EQ(gFactoryAsked, 1);
    VoValue::SetCommandFactory(previous);
    EXPECT_EQ(values[7]->AsInt(), 3);
}

}  // namespace

// Records registered under the plain dictionary are found by "is a dictionary"
// searches; the union holds a command but is no record itself.
TEST(VoPatchCommandTypes, RecordCommandsAndCountersDeriveFromTheDictionary) {
    const VoType* dictionary = VoTypeOf<VoDictionary<VoValue>>();
    ASSERT_NE(dictionary, nullptr);
    const VoType* records[] = {VoTypeOf<VoCommandSet>(), VoTypeOf<VoApplyValueCommand>(), VoTypeOf<VoRemoveByKey>(),
                               VoTypeOf<VoIfBuildNumberCommand>(), VoTypeOf<VoItemCounter>()};
    for (const VoType* type : records) {
        ASSERT_NE(type, nullptr);
        // Asks for the dictionary as the direct base, a stricter demand than IsSubclassOf on the
        // next line.
        EXPECT_EQ(type->BaseType(), dictionary) << type->FullName();
        EXPECT_TRUE(type->IsSubclassOf(*dictionary)) << type->FullName();
    }
    ASSERT_NE(VoTypeOf<VoCommandUnion>(), nullptr);
    EXPECT_FALSE(VoTypeOf<VoCommandUnion>()->IsSubclassOf(*dictionary));
}
