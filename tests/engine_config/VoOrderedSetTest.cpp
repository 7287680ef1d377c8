/*
 * Exercises an ordered set whose items supply their own keys, through layered decoding, encoding,
 * lookup, validation and patch commands. A typical test builds a set from one source, decodes
 * further layers or runs commands on it, then looks at order, values and the sources the set
 * carries. Those sources matter twice: insertions and removals add to them, and the encoder
 * compares its mask with them to choose between an array, an object by key and nothing. Where a
 * key occurs twice, lookups and keyed layers take the first item, while the keyed encoding keeps
 * the last.
 */
#include "engine/config/appconfig/VoOrderedSet.h"

#include "RecordTestSupport.h"
#include "engine/config/appconfig/VoCommandSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using VS = VoValueSource;
using ::testing::HasSubstr;

// An A/B test variant, keyed by its id.
class TestVariant : public VoDictionary<>, public IVoKeyedItem {
public:
    VO_FIELD(VoString, Id);
    VO_FIELD(VoInt, Weight, 1);

    std::string GetItemKey() const override { return Id->Value().value_or(std::string()); }
};

// A placement id keyed by its own text; a null text writes a JSON null.
class TestPlacementId : public VoString, public IVoKeyedItem {
public:
    TestPlacementId() : VoString(VoValidityChecks::Default) {}
    std::string GetItemKey() const override { return Value().value_or(std::string()); }
};

using VariantSet = VoOrderedSet<TestVariant>;

// Sets the key before decoding, so that error texts can name the set and paths start with it, as
// in Variants.c. The source defaults to AppBundle, the base layer on which the tests put later
// ones.
std::shared_ptr<VariantSet> Variants(const char* json, VoValueSource source = VS::AppBundle) {
    auto set = std::make_shared<VariantSet>();
    set->SetKey("Variants");
    set->Decode(ParseJson(json), source);
    return set;
}

std::vector<std::string> KeysOf(const VariantSet& set) {
    std::vector<std::string> keys;
    for (int i = 0; i < set.Count(); ++i) keys.push_back(set.Item(i)->GetItemKey());
    return keys;
}

// A by-key command as the patch layer hands it over.
class TestKeyCommand : public VoDictionary<>, public IVoContainerCommand {
public:
    // One key serves both kinds of command: a removal goes by ChildKey, a swap by ChildKeyA and
    // ChildKeyB, and the first two both return keyA. For a removal keyB stays empty.
    TestKeyCommand(VoContainerCommandType type, std::string keyA, std::string keyB = {})
        : _type(type), _keyA(std::move(keyA)), _keyB(std::move(keyB)) {}

    bool IsReadonly() const override { return true; }
    VoContainerCommandType ContainerCommandType() const override { return _type; }
    std::string ChildKey() const override { return _keyA; }
    std::string ChildKeyA() const override { return _keyA; }
    std::string ChildKeyB() const override { return _keyB; }

private:
    VoContainerCommandType _type;
    std::string _keyA;
    std::string _keyB;
};

constexpr const char* kAB = R"([{"Id":"a","Weight":1},{"Id":"b","Weight":2}])";

// ---------------------------------------------------------------------------
// Decoding

TEST(VoOrderedSetDecodeTest, ArrayMergesByPositionThenObjectByKey) {
    auto set = Variants(kAB);
    // Held by shared pointer so the item outlives its removal below and can be asked for its
    // container then.
    const std::shared_ptr<VoValue> first = set->Items()[0];

    // The default rule merges an array item by item instead of replacing the set.
    set->Decode(ParseJson(R"([{"Weight":5}])"), VS::Downloaded);
    ASSERT_EQ(set->DecodeException(), nullptr);
    ASSERT_EQ(set->Count(), 2);
    // Same object as before: the array member at position 0 was decoded into the existing item,
    // which keeps its Id since the member names only a Weight.
    EXPECT_EQ(set->Item(0), first.get());
    EXPECT_EQ(set->Item(0)->Weight->Value(), 5);
    EXPECT_EQ(set->Item(1)->Weight->Value(), 2);

    // Members merge by key, new keys append in document order, nulls remove,
    // and a null for a key nobody has changes nothing.
    set->Decode(ParseJson(R"({"b":{"Weight":7},"d":{"Id":"d"},"a":null,"zz":null,"c":{"Id":"c","Weight":3}})"),
                VS::LocalTest);
    ASSERT_EQ(set->DecodeException(), nullptr);
    // From a, b: b is changed in place, d is appended, a is removed, zz is ignored and c is
    // appended, which leaves b, d, c.
    EXPECT_EQ(KeysOf(*set), (std::vector<std::string>{"b", "d", "c"}));
    EXPECT_EQ(set->Item("b").Weight->Value(), 7);
    EXPECT_EQ(set->Item("b").Source(), VS::LocalTest);
    EXPECT_EQ(set->Item("d").Weight->Value(), 1) << "a new item starts from its defaults";
    EXPECT_EQ(set->Item("c").Weight->Value(), 3);
    EXPECT_EQ(set->Item("c").Container(), static_cast<IVoValueContainer*>(set.get()));
    EXPECT_EQ(first->Container(), nullptr) << "a removed item is detached";
    EXPECT_EQ(set->Item("c").KeyPath(), "Variants.c");
}

TEST(VoOrderedSetDecodeTest, OnlyInsertionsAndRemovalsDefineTheSet) {
    auto set = Variants(kAB);
    set->Decode(ParseJson(R"({"a":{"Weight":9}})"), VS::Downloaded);
    EXPECT_EQ(set->Source(), VS::AppBundle) << "an item decoded in place leaves the set's source";
    EXPECT_EQ(set->Item("a").Weight->Value(), 9);

    set->Decode(ParseJson(R"({"b":null})"), VS::Downloaded);
    // The removal adds its own source to the set's and does not replace AppBundle.
    EXPECT_EQ(set->Source(), VS::AppBundle | VS::Downloaded);

    // A fresh set is defined by its first insertion.
    auto fresh = std::make_shared<VariantSet>();
    fresh->Decode(ParseJson(R"({"x":{"Id":"x"}})"), VS::LocalTest);
    EXPECT_EQ(fresh->Source(), VS::LocalTest);
    EXPECT_EQ(fresh->Count(), 1);
}

TEST(VoOrderedSetDecodeTest, ReplaceRuleOnlyChangesTheArrayForm) {
    auto set = Variants(kAB);
    set->SetMergeRule(VoMergeRule::Replace);
    set->Decode(ParseJson(R"({"c":{"Id":"c"}})"), VS::Downloaded);
    EXPECT_EQ(KeysOf(*set), (std::vector<std::string>{"a", "b", "c"})) << "the object form never resets";
    set->Decode(ParseJson(R"([{"Id":"z"}])"), VS::Downloaded);
    EXPECT_EQ(KeysOf(*set), (std::vector<std::string>{"z"}));
}

TEST(VoOrderedSetDecodeTest, KeyedLayerOnASetMadeUndefinedFailsWithoutHarm) {
    auto set = Variants(kAB);
    // Unlike a freshly made set, which takes a keyed layer, a set made undefined by a null layer
    // refuses one: neither the removal of a nor the insertion of c happens.
    set->Decode(boost::json::value(), VS::Downloaded);
    ASSERT_TRUE(set->IsUndefined());
    set->Decode(ParseJson(R"({"a":null,"c":{"Id":"c"}})"), VS::LocalTest);
    ASSERT_NE(set->DecodeException(), nullptr);
    EXPECT_EQ(set->Count(), 0);
    EXPECT_FALSE(set->ContainsKey("c"));
    EXPECT_EQ(CompactJson(*set, VS::LocalTest), "");
}

using PlacementSet = VoOrderedSet<TestPlacementId>;

// A set large enough that a keyed layer looks its keys up through an index.
std::shared_ptr<VariantSet> ManyVariants(int count) {
    // Builds keys k0, k1 and so on, in which the number equals the position, so the tests can name
    // an item by either. The joined text is a temporary that lives until Variants returns, by when
    // it has been parsed.
    std::string json = "[";
    for (int i = 0; i < count; ++i) json += std::string(i > 0 ? "," : "") + R"({"Id":"k)" + std::to_string(i) + R"("})";
    return Variants((json + "]").c_str());
}

TEST(VoOrderedSetDecodeTest, KeyedLayerOnALargeSetFollowsTheFirstItemOfEachKey) {
    auto set = ManyVariants(40);
    set->InsertDefaultValue(set->Count(), VS::AppBundle, nullptr);
    set->Item(40)->Id->SetValue("k5");
    set->Item(40)->Weight->SetValue(99);

    // The first item of a duplicate key takes the member.
    set->Decode(ParseJson(R"({"k5":{"Weight":7}})"), VS::Downloaded);
    EXPECT_EQ(set->Item(5)->Weight->Value(), 7);
    EXPECT_EQ(set->Item(40)->Weight->Value(), 99);

    // A member that gives its item another key: the later member of that key
    // finds the earlier item now, and the old key finds nothing.
    set->Decode(ParseJson(R"({"k3":{"Id":"k5"},"k5":{"Weight":8}})"), VS::Downloaded);
    EXPECT_EQ(set->Item(3)->Weight->Value(), 8);
    EXPECT_EQ(set->Item(5)->Weight->Value(), 7);
    set->Decode(ParseJson(R"({"k3":{"Id":"k3","Weight":2}})"), VS::Downloaded);
    ASSERT_EQ(set->Count(), 42) << "no item holds the old key: a new one is appended";
    EXPECT_EQ(set->Item(41)->GetItemKey(), "k3");
    EXPECT_EQ(set->Item(41)->Weight->Value(), 2);
    EXPECT_EQ(set->Item(3)->Weight->Value(), 8);

    // A removal moves the items after it; the next members still find theirs.
    set->Decode(ParseJson(R"({"k0":null,"k1":{"Weight":4},"k39":{"Weight":6},"k5":null,"k5b":null})"), VS::Downloaded);
    ASSERT_EQ(set->DecodeException(), nullptr);
    EXPECT_EQ(set->Count(), 40);
    EXPECT_FALSE(set->ContainsKey("k0"));
    EXPECT_EQ(set->Item(0)->GetItemKey(), "k1");
    EXPECT_EQ(set->Item(0)->Weight->Value(), 4);
    EXPECT_EQ(set->Item("k39").Weight->Value(), 6);
    EXPECT_EQ(set->Item("k5").Weight->Value(), 7) << "the second item of the key is the first now";

    // An item appended under a key other than its member's is found by its own key.
    auto ids = std::make_shared<PlacementSet>();
    std::string json = "[";
    for (int i = 0; i < 20; ++i) json += std::string(i > 0 ? "," : "") + "\"p" + std::to_string(i) + "\"";
    ids->Decode(ParseJson(json + "]"), VS::AppBundle);
    // From 20 items: new appends one whose own key is other, p2's item becomes p2b, and the nulls
    // for other and p2b then remove these two, so the count goes 21, 20, 19. With p2 gone, p3
    // moves to index 2.
    ids->Decode(ParseJson(R"({"new":"other","p2":"p2b","other":null,"p2b":null,"p3":"p3"})"), VS::Downloaded);
    ASSERT_EQ(ids->DecodeException(), nullptr);
    EXPECT_EQ(ids->Count(), 19);
    EXPECT_FALSE(ids->ContainsKey("other"));
    EXPECT_FALSE(ids->ContainsKey("p2"));
    EXPECT_FALSE(ids->ContainsKey("p2b"));
    EXPECT_EQ(ids->Item(2)->GetItemKey(), "p3");
}

TEST(VoOrderedSetDecodeTest, AKeyedLayerOfManyMembersLoadsAtOnce) {
    // A downloaded layer of this size searched the set once per member: a
    // minute under the sanitizers, milliseconds through the index.
    constexpr int kMembers = 10000;
    // Two layers over the same keys: adding makes each member an insertion, changing makes each a
    // lookup of an existing item, so both paths are timed.
    std::string adding = "{";
    std::string changing = "{";
    for (int i = 0; i < kMembers; ++i) {
        const std::string key = "k" + std::to_string(i);
        adding += (i > 0 ? "," : "") + ("\"" + key + "\":{\"Id\":\"" + key + "\"}");
        changing += (i > 0 ? "," : "") + ("\"" + key + "\":{\"Weight\":" + std::to_string(i) + "}");
    }
    auto set = std::make_shared<VariantSet>();
    const auto start = std::chrono::steady_clock::now();
    set->Decode(ParseJson(adding + "}"), VS::Downloaded);
    set->Decode(ParseJson(changing + "}"), VS::LocalTest);
    const auto took = std::chrono::steady_clock::now() - start;
    // A search from the front for each member would compare about 50 million keys per layer of
    // 10000; the limit leaves room for slow builds and is still far below the minute named above.
    EXPECT_LT(took, std::chrono::seconds(15));
    ASSERT_EQ(set->DecodeException(), nullptr);
    ASSERT_EQ(set->Count(), kMembers);
    EXPECT_EQ(set->Item(kMembers - 1)->GetItemKey(), "k" + std::to_string(kMembers - 1));
    EXPECT_EQ(set->Item(kMembers - 1)->Weight->Value(), kMembers - 1);
}

// ---------------------------------------------------------------------------
// Encoding

struct EncodeCase {
    const char* name;
    // The first is the one source the set is decoded with, the mask is what the encoder is asked
    // for. An empty expected text means that no node is written.
    VoValueSource decodedWith;
    VoValueSource mask;
    const char* expected;
};
// By name: printed as bytes, a case would show its padding.
void PrintTo(const EncodeCase& c, std::ostream* out) { *out << c.name; }

class VoOrderedSetEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(VoOrderedSetEncodeTest, MaskChoosesTheForm) {
    const EncodeCase& c = GetParam();
    auto set = Variants(kAB, c.decodedWith);
    EXPECT_EQ(CompactJson(*set, c.mask), c.expected);
}

// The four cases pin the choice down. A mask that misses the set's source gives nothing; a mask of
// Downloaded alone on a downloaded set gives the object by key; Any, or a mask that holds
// AppBundle for an AppBundle set, gives the array.
INSTANTIATE_TEST_SUITE_P(
    Forms, VoOrderedSetEncodeTest,
    ::testing::Values(EncodeCase{"AnyGivesTheArrayForADownloadedSet", VS::Downloaded, VS::Any,
                                 R"([{"Id":"a","Weight":1},{"Id":"b","Weight":2}])"},
                      EncodeCase{"DownloadedMaskGivesTheKeyedObject", VS::Downloaded, VS::Downloaded,
                                 R"({"a":{"Id":"a","Weight":1},"b":{"Id":"b","Weight":2}})"},
                      EncodeCase{"MaskWithAppBundleOnAnAppBundleSetGivesTheArray", VS::AppBundle,
                                 VS::AppBundle | VS::Downloaded, R"([{"Id":"a","Weight":1},{"Id":"b","Weight":2}])"},
                      EncodeCase{"UnmatchedMaskGivesNoNode", VS::AppBundle, VS::Downloaded, ""}),
    [](const ::testing::TestParamInfo<EncodeCase>& info) { return info.param.name; });

TEST(VoOrderedSetEncodeTest, LayeredSetWritesOnlyTheLaterLayersItemsByKey) {
    auto set = Variants(kAB);
    // Only c is inserted by Downloaded; a and b keep AppBundle, and that source of the single item
    // decides below what a Downloaded mask writes.
    set->Decode(ParseJson(R"({"c":{"Id":"c","Weight":4}})"), VS::Downloaded);
    // The set now holds AppBundle and Downloaded; a Downloaded mask leaves
    // the app package's items out and the AppBundle mask keeps the array.
    EXPECT_EQ(CompactJson(*set, VS::Downloaded), R"({"c":{"Id":"c","Weight":4}})");
    EXPECT_EQ(CompactJson(*set, VS::AppBundle | VS::Downloaded),
              R"([{"Id":"a","Weight":1},{"Id":"b","Weight":2},{"Id":"c","Weight":4}])");
}

TEST(VoOrderedSetEncodeTest, NullItemIsWrittenInTheArrayAndLeftOutByKey) {
    VoOrderedSet<TestPlacementId> set;
    set.Decode(ParseJson(R"(["top","side"])"), VS::Downloaded);
    auto blank = std::make_shared<TestPlacementId>();
    // Gives the item a null text, so GetItemKey answers with the empty key.
    blank->SetDefault(std::nullopt, true);
    set.AddChild(blank, VS::Downloaded);
    EXPECT_EQ(CompactJson(set), R"(["top","side",null])");
    EXPECT_EQ(CompactJson(set, VS::Downloaded), R"({"top":"top","side":"side"})");
}

TEST(VoOrderedSetEncodeTest, DuplicateKeysLeaveTheLaterEncodingByKey) {
    auto set = Variants(R"([{"Id":"a","Weight":1},{"Id":"a","Weight":2}])", VS::Downloaded);
    // Both items are written under a, the second over the first, so weight 1 is lost; lookups by
    // key answer with the first item instead.
    EXPECT_EQ(CompactJson(*set, VS::Downloaded), R"({"a":{"Id":"a","Weight":2}})");
}

// ---------------------------------------------------------------------------
// Lookups and validation

TEST(VoOrderedSetLookupTest, FindsFirstItemOrRaisesNamingKeyAndPath) {
    auto set = Variants(R"([{"Id":"a","Weight":1},{"Id":"b"},{"Id":"a","Weight":3}])");
    EXPECT_TRUE(set->ContainsKey("a"));
    EXPECT_FALSE(set->ContainsKey("A")) << "keys compare ordinally";
    const VariantSet::SearchResult found = set->FindUniqueItemForKey("a");
    EXPECT_EQ(found.Index, 0);
    EXPECT_EQ(found.Value, set->Item(0));
    EXPECT_EQ(set->GetValue("a").Weight->Value(), 1);
    EXPECT_EQ(set->GetValue("b", nullptr), set->Item(1));

    const VariantSet::SearchResult missing = set->FindUniqueItemForKey("x");
    EXPECT_EQ(missing.Index, -1);
    EXPECT_EQ(missing.Value, nullptr);
    EXPECT_EQ(set->GetValue("x", set->Item(1)), set->Item(1));
    // Caught by hand rather than with EXPECT_THROW, because the exact text is checked, including
    // the set's key.
    try {
        set->Item("x");
        FAIL() << "no error for a missing key";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "No item found for key=x in ordered set=Variants");
    }
    // Index access is the list's.
    EXPECT_THROW(set->Item(3), VoArgumentOutOfRangeException);
}

TEST(VoOrderedSetValidationTest, DuplicateKeyIsACustomErrorNamingTheSecondIndex) {
    auto set = Variants(R"([{"Id":"a"},{"Id":"b"},{"Id":"a"}])");
    // Duplicates get through decoding and are reported here: a at index 0 is the first holder, so
    // index 2 is the one named.
    set->Validate(VoValidationMode::Silent, true);
    EXPECT_EQ(set->ValidStatus(), VoValidStatus::CustomError);
    EXPECT_THAT(set->GetValidationMessage(false), HasSubstr("Key a is not unique.  Duplicate found at index=2"));

    auto unique = Variants(kAB);
    unique->Validate(VoValidationMode::Silent, true);
    EXPECT_TRUE(unique->IsValid());

    // An undefined optional set is valid.
    auto optional = std::make_shared<VariantSet>(VoValidityChecks::Optional);
    optional->Validate(VoValidationMode::Silent, true);
    EXPECT_TRUE(optional->IsValid());
}

// ---------------------------------------------------------------------------
// Patch commands

TEST(VoOrderedSetCommandTest, RemoveByKeyRemovesTheFirstMatchOrNothing) {
    auto set = Variants(kAB);
    TestKeyCommand missing(VoContainerCommandType::RemoveByKey, "x");
    // An absent key is no error for a removal, and as nothing changed the set's source stays; a
    // swap with an absent key does raise.
    set->ProcessCommand(&missing, VS::Downloaded);
    EXPECT_EQ(set->Count(), 2);
    EXPECT_EQ(set->Source(), VS::AppBundle);

    TestKeyCommand remove(VoContainerCommandType::RemoveByKey, "a");
    set->ProcessCommand(&remove, VS::Downloaded);
    EXPECT_EQ(KeysOf(*set), (std::vector<std::string>{"b"}));
    EXPECT_EQ(set->Source(), VS::AppBundle | VS::Downloaded) << "the removal carries the command's source";
}

TEST(VoOrderedSetCommandTest, SwapByKeyExchangesWithoutReporting) {
    auto set = Variants(R"([{"Id":"a"},{"Id":"b"},{"Id":"c"}])");
    TestKeyCommand swap(VoContainerCommandType::SwapOrderByKey, "c", "a");
    // The items c and a trade places around b. The order changes but nothing is inserted or
    // removed, so Downloaded is not added to the source.
    set->ProcessCommand(&swap, VS::Downloaded);
    EXPECT_EQ(KeysOf(*set), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(set->Source(), VS::AppBundle);
}

TEST(VoOrderedSetCommandTest, SwapByKeyWithAnAbsentKeyRaisesAndKeepsTheOrder) {
    struct Case {
        const char* keyA;
        const char* keyB;
        const char* message;
    };
    for (const Case& c : {Case{"x", "a", "Swap by key ChildKeyA=x in object=Variants"},
                          Case{"a", "y", "Swap by key ChildKeyB=y in object=Variants"}}) {
        auto set = Variants(kAB);
        TestKeyCommand swap(VoContainerCommandType::SwapOrderByKey, c.keyA, c.keyB);
        try {
            // Both keys have to be found before items move: with a and y the first one exists, yet
            // the order must still be a, b.
            set->ProcessCommand(&swap, VS::Downloaded);
            ADD_FAILURE() << "no error for " << c.keyA << "/" << c.keyB;
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(KeysOf(*set), (std::vector<std::string>{"a", "b"}));
    }
}

TEST(VoOrderedSetCommandTest, OtherCommandsAreTheLists) {
    auto set = Variants(kAB);
    TestContainerCommand addFirst(VoContainerCommandType::AddFirst, 0, R"({"Id":"z","Weight":8})");
    set->ProcessCommand(&addFirst, VS::Downloaded);
    EXPECT_EQ(KeysOf(*set), (std::vector<std::string>{"z", "a", "b"}));
    EXPECT_EQ(set->Item("z").Weight->Value(), 8);

    VoInt notACommand(1);
    EXPECT_THROW(set->ProcessCommand(&notACommand, VS::Downloaded), std::exception);
}

TEST(VoOrderedSetCommandTest, KeyCommandsArriveThroughPatchesInALayer) {
    VoDynamicClassFactory::Register();
    auto set = Variants(R"([{"Id":"a"},{"Id":"b"},{"Id":"c"}])");
    // Applied in order: the swap turns a, b, c into c, b, a, and the removal then leaves c, a.
    set->Decode(ParseJson(R"({"_classId":"CommandSet","Commands":[
        {"_type":"SwapOrderByKey","_value":{"ChildKeyA":"c","ChildKeyB":"a"}},
        {"_type":"RemoveByKey","_value":{"ChildKey":"b"}}]})"),
                VS::Downloaded);
    // The streamed message is evaluated only if the assertion fails, when the pointer is not null.
    ASSERT_EQ(set->DecodeException(), nullptr) << set->DecodeException()->message;
    EXPECT_EQ(KeysOf(*set), (std::vector<std::string>{"c", "a"}));

    // The exception that ProcessCommand throws on a direct call is caught during decoding and kept
    // as the set's decode error, with the object and the cause in its text. The removal of a,
    // though valid, is not reached.
    set->Decode(ParseJson(R"({"_classId":"CommandSet","Commands":[
        {"_type":"SwapOrderByKey","_value":{"ChildKeyA":"x","ChildKeyB":"a"}},
        {"_type":"RemoveByKey","_value":{"ChildKey":"a"}}]})"),
                VS::Downloaded);
    ASSERT_NE(set->DecodeException(), nullptr);
    EXPECT_EQ(set->DecodeException()->message,
              "Error processing command on object=Variants; Error=Swap by key ChildKeyA=x in object=Variants");
    EXPECT_EQ(KeysOf(*set), (std::vector<std::string>{"c", "a"})) << "commands after the failure are not applied";
}

}  // namespace
