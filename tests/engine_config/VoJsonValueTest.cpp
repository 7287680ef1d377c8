/*
 * Checks how a value holding a free JSON node decodes, reads, encodes, compares, defaults and
 * validates, then how string-keyed records and indexed lists give typed access to their children.
 * Most tests put data in through Decode with a source tag or through a setter, then observe the
 * result through Source(), the typed getters and the written JSON text. The source is the main
 * evidence of change: decoding stamps the given source, while a setter that really alters
 * something leaves UnsavedChanges. Tests that expect assertion text must have a capture object
 * alive first, because it works through a hook shared by the whole program.
 */
#include "engine/config/values/VoJsonValue.h"

#include "VoValueTestSupport.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoJsonDictionary.h"
#include "engine/config/containers/VoJsonList.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoValidator.h"
#include "engine/core/base/VoAssert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace {

using VS = VoValueSource;

// Malformed text makes boost::json::parse throw, so a typo in a literal fails the test instead of
// passing as a null node.
boost::json::value Parse(const char* text) { return boost::json::parse(text); }

// The source defaults to Downloaded, which is why later checks expect that source unless a test
// passes another.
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
    // The native type follows the JSON kind, so -3 reports Double just as 1.5 does. Emptiness
    // concerns members: [] and {} are empty, but the zero-length string is not.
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

    // With no node the native type is still Dictionary, the same answer as for a real object.
    // JsonType() is what tells the two apart, and a value without a node does not count as empty
    // either.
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
    // The one accessor that matches an array returns its two elements; the others throw rather
    // than convert or return a zero.
    EXPECT_EQ(array->AsJsonList().size(), 2u);
    // The node accessors are not the container views.
    EXPECT_THROW((void)array->AsList(), VoValueConversionException);

    EXPECT_DOUBLE_EQ(Decoded("2.5")->AsDouble(), 2.5);
    // A whole number can be read as an int although its native type is reported as Double.
    EXPECT_EQ(Decoded("7")->AsInt(), 7);
    EXPECT_TRUE(Decoded("true")->AsBool());
    EXPECT_EQ(Decoded("\"hi\"")->AsString().value_or(""), "hi");
    EXPECT_EQ(Decoded("{\"k\": 1}")->AsJsonDictionary().size(), 1u);
    // Reading before any decode throws too, so a missing node cannot be mistaken for 0.0.
    EXPECT_THROW((void)std::make_shared<VoJsonValue>()->AsDouble(), VoValueConversionException);
}

TEST(VoJsonValueTest, JsonNullLeavesTheValueUndefined) {
    auto value = Decoded("null", VS::AppBundle);
    EXPECT_TRUE(value->IsUndefined());
    EXPECT_EQ(value->JsonType(), VoJsonType::Unknown);
    // A top-level null writes as empty text, not as "null". Nulls nested inside a node are kept,
    // as the {"n": null} member in the next test shows.
    EXPECT_EQ(value->ToJsonString(4), "");
}

TEST(VoJsonValueTest, EncodeGivesTheDecodedNodeBack) {
    const boost::json::value node = Parse("{\"b\": [1, 2.5, \"x\"], \"a\": {\"n\": null}}");
    auto value = std::make_shared<VoJsonValue>();
    value->Decode(node, VS::Downloaded);

    std::optional<boost::json::value> encoded = value->Encode(VS::Downloaded);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(*encoded, node);
    // The argument is a filter on the source: the node was decoded as Downloaded, so asking for
    // AppBundle data yields no document at all.
    EXPECT_FALSE(value->Encode(VS::AppBundle).has_value());
    // Members are written in the order they were read, "b" before "a", without sorting.
    EXPECT_EQ(value->ToJsonString(0), "{\"b\":[1,2.5,\"x\"],\"a\":{\"n\":null}}");
    EXPECT_EQ(value->ToJsonString(2),
              "{\n  \"b\": [\n    1,\n    2.5,\n    \"x\"\n  ],\n  \"a\": {\n    \"n\": null\n  }\n}");

    // A later decode replaces the node whatever the merge rule.
    value->SetMergeRule(VoMergeRule::Max).Decode(Parse("3"), VS::AppBundle);
    EXPECT_EQ(value->ToJsonString(0), "3");
    EXPECT_EQ(value->Source(), VS::AppBundle);
}

// Counts what is allocated from it.
class CountingResource final : public boost::json::memory_resource {
public:
    // Grows by one for each block requested and does not drop on release, so a copy that is made
    // and freed again still shows up.
    int allocations = 0;

private:
    // Uses the aligned form of operator new, so the release below must pass the same alignment to
    // the matching aligned delete.
    void* do_allocate(std::size_t bytes, std::size_t align) override {
        ++allocations;
        return ::operator new(bytes, std::align_val_t(align));
    }
    void do_deallocate(void* p, std::size_t, std::size_t align) override {
        ::operator delete(p, std::align_val_t(align));
    }
    // Equality is identity: two counters are different resources even though both take memory from
    // the same heap.
    bool do_is_equal(const boost::json::memory_resource& other) const noexcept override { return this == &other; }
};

// Offers two places for a JSON node, a direct field and a list item, so writing is tested at both
// depths.
class RecordWithData : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Level, 3);
    VO_FIELD(VoList<VoJsonValue>, Blobs);
    VO_FIELD(VoJsonValue, Data);
};

// An assignment compares nodes by content, as every other kind compares its
// native value: an equal node held in another object changes nothing.
TEST(VoJsonValueTest, AssigningAnEqualNodeChangesNothing) {
    auto value = Decoded(R"({"a": [1, "x"], "b": true})");
    // Kept as a bare address to compare identity later: a changed address would show that the
    // equal node had been swapped in.
    const boost::json::value* held = value->Value().get();
    // The members are in another order on purpose. Boost.JSON objects compare equal regardless of
    // member order, so this counts as the same content and the newly made node is not taken over.
    value->SetValue(std::make_shared<boost::json::value>(Parse(R"({"b": true, "a": [1, "x"]})")));
    EXPECT_EQ(value->Source(), VS::Downloaded);
    EXPECT_EQ(value->Value().get(), held);

    value->SetValue(std::make_shared<boost::json::value>(Parse(R"({"a": [1, "y"], "b": true})")));
    EXPECT_EQ(value->Source(), VS::UnsavedChanges);
    EXPECT_EQ(value->ToJsonString(0, VS::Any), R"({"a":[1,"y"],"b":true})");

    // No node and a node are never equal; no node over no node is.
    value->SetValue(nullptr);
    EXPECT_TRUE(value->IsNull());
    // Resets the source first. Without this step it would still be UnsavedChanges from the
    // previous assignment, and the next check could not show that null over null changes nothing.
    value->SetDidPersistData(VS::AppBundle);
    value->SetValue(nullptr);
    EXPECT_EQ(value->Source(), VS::AppBundle);
    // A node that contains JSON null is still a node, so putting it where there was none is a
    // change.
    value->SetValue(std::make_shared<boost::json::value>(nullptr));
    EXPECT_EQ(value->Source(), VS::UnsavedChanges);
}

TEST(VoJsonValueTest, WritingTextLeavesTheHeldNodeUncopied) {
    // Declared before the node and the record because storage_ptr(&resource) does not own it.
    // Locals are destroyed in reverse order, so the node gives back its memory while the resource
    // still exists.
    CountingResource resource;
    auto held = std::make_shared<boost::json::value>(
        boost::json::parse(R"({"scores": [1, 2, 3], "name": "a long enough text to need its own block"})",
                           boost::json::storage_ptr(&resource)));
    auto record = std::make_shared<RecordWithData>();
    record->Data->SetValue(held);
    record->Blobs->Decode(Parse(R"([{"x": 1}, [], "s"])"), VS::Downloaded);
    // Replaces the decoded {"x": 1} item, so the same node now sits in both the list and the Data
    // field.
    record->Blobs->Item(0)->SetValue(held);

    // Taken after the setup, since parsing has already drawn blocks from the resource. From here
    // on, growth would come from the two writes.
    const int before = resource.allocations;
    const std::string compact = record->ToJsonString(0, VS::Any);
    const std::string indented = record->ToJsonString(4, VS::Any);
    EXPECT_EQ(resource.allocations, before) << "the node was copied to be written";

    // The same text as the document Encode builds.
    std::optional<boost::json::value> document = record->Encode(VS::Any);
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(compact, VoJson::Write(*document, 0));
    EXPECT_EQ(indented, VoJson::Write(*document, 4));
    EXPECT_NE(compact.find(R"("Data":{"scores":[1,2,3])"), std::string::npos) << compact;
    // Nothing in the record was given the AppBundle source, so the filter leaves no document and
    // the text is empty rather than "{}".
    EXPECT_EQ(record->ToJsonString(0, VS::AppBundle), "");
}

TEST(VoJsonValueTest, DefaultNodeOrNone) {
    auto value = std::make_shared<VoJsonValue>();
    auto node = std::make_shared<boost::json::value>(Parse("[true]"));
    value->SetDefault(node, false);
    // Puts a different node in place first, so the return to the default is visible.
    value->Decode(Parse("1"), VS::Downloaded);
    value->SetToDefault(VS::CodeDefault);
    // Compares pointers, not content: the value holds the very node given as default, not a copy.
    EXPECT_EQ(value->Value(), node);
    EXPECT_EQ(value->Source(), VS::CodeDefault);

    auto plain = std::make_shared<VoJsonValue>();
    plain->Decode(Parse("1"), VS::Downloaded);
    // Without a configured default, resetting drops the node. Encode and the JSON text then give
    // nothing, while the log text still says "null".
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
    // Being empty fails only when NotEmpty is asked for: {} passes the default checks. A null
    // decodes to an undefined value, which the default checks reject and Optional accepts.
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

// ---------------------------------------------------------------------------
// Free-form records and lists

namespace {

// Collects assertion failures for one test.
class AssertCapture {
public:
    AssertCapture() {
        VoAssert::SetFailureHook([this](const std::string& text) { failures.push_back(text); });
    }
    // The hook holds a pointer to this object, so it has to be removed before the object is gone.
    ~AssertCapture() { VoAssert::SetFailureHook(nullptr); }
    // Copying is disabled because the installed hook refers to the original's address; a copy
    // would collect nothing, and its destructor would remove the original's hook.
    AssertCapture(const AssertCapture&) = delete;
    AssertCapture& operator=(const AssertCapture&) = delete;

    // Matches on part of the text, so a test can name just the stable portion of a message.
    bool Saw(const std::string& text) const {
        for (const std::string& failure : failures) {
            if (failure.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> failures;
};

}  // namespace

TEST(VoJsonDictionaryTest, TypedAccessorsByKey) {
    auto dict = std::make_shared<VoJsonDictionary>();
    EXPECT_EQ(dict->GetInt("k", 7), 7);
    EXPECT_FALSE(dict->ContainsNumber("k"));

    dict->SetInt("k", 3);
    EXPECT_EQ(dict->GetInt("k", 7), 3);
    EXPECT_EQ(dict->GetInt("k"), 3);
    EXPECT_TRUE(dict->ContainsNumber("k"));
    EXPECT_EQ(dict->GetValue("k")->Source(), VS::UnsavedChanges);

    // Adds a second key so that the order check below can tell a replacement in place from a
    // removal followed by an append.
    dict->SetBool("flag", true);
    dict->SetString("k", "text");
    EXPECT_FALSE(dict->ContainsNumber("k"));
    EXPECT_TRUE(dict->ContainsString("k"));
    EXPECT_EQ(dict->GetString("k").value_or(""), "text");
    // With a fallback, a child of the wrong kind behaves like a missing one and returns 7 instead
    // of throwing.
    EXPECT_EQ(dict->GetInt("k", 7), 7);
    // Replaced in place: the key keeps its position.
    EXPECT_EQ(dict->Keys(), (std::vector<std::string>{"k", "flag"}));
    EXPECT_EQ(dict->ToJsonString(0, VS::Any), "{\"k\":\"text\",\"flag\":true}");
}

TEST(VoJsonDictionaryTest, NumbersAreDoublesReadAsFloatOrInt) {
    struct Case {
        double stored;
        int32_t asInt;
    };
    // Conversion to int drops the fraction toward zero (-1.7 gives -1) and clamps what does not
    // fit (1e12 gives INT32_MAX). 16777217 is 2^24 + 1, which a float cannot represent, so it
    // would come back altered if the number passed through one.
    const Case cases[] = {{0.5, 0}, {-1.7, -1}, {16777217.0, 16777217}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}};
    for (const Case& c : cases) {
        auto dict = std::make_shared<VoJsonDictionary>();
        dict->SetDouble("n", c.stored);
        EXPECT_EQ(dict->GetInt("n"), c.asInt) << c.stored;
        EXPECT_DOUBLE_EQ(dict->GetDouble("n"), c.stored);
    }
    auto dict = std::make_shared<VoJsonDictionary>();
    dict->SetFloat("f", 0.5f);
    EXPECT_EQ(dict->GetInt("f"), 0);
    EXPECT_EQ(dict->GetFloat("f"), 0.5f);
    // 0.1f has no exact decimal value, but widening it to double and narrowing it back gives the
    // identical float, so exact equality is right here.
    dict->SetFloat("g", 0.1f);
    EXPECT_EQ(dict->GetFloat("g"), 0.1f);
}

TEST(VoJsonDictionaryTest, DecodedChildrenOfScalarKindsAreRecognised) {
    auto dict = std::make_shared<VoJsonDictionary>();
    dict->Decode(Parse("{\"n\": 4, \"b\": true, \"s\": \"x\", \"o\": {\"i\": 1}, \"a\": [1]}"), VS::Downloaded);
    ASSERT_EQ(dict->DecodeException(), nullptr);
    EXPECT_TRUE(dict->ContainsNumber("n"));
    EXPECT_TRUE(dict->GetBool("b"));
    EXPECT_EQ(dict->GetString("s").value_or(""), "x");
    // Nested objects and arrays read from text are plain records and lists.
    EXPECT_FALSE(dict->ContainsDictionary("o"));
    EXPECT_FALSE(dict->ContainsList("a"));
    EXPECT_TRUE(dict->ContainsKey("o"));
    // The key exists, yet the child is of another kind, so the fallback is returned, here a null
    // pointer.
    EXPECT_EQ(dict->GetDictionary("o", nullptr), nullptr);
}

TEST(VoJsonDictionaryTest, AnEqualSecondWriteChangesNothing) {
    auto root = std::make_shared<TestContainer>();
    auto dict = root->Add("D", std::make_shared<VoJsonDictionary>());
    dict->SetBool("b", true);
    const int notices = root->notices;
    // Confirms that a first write does reach the parent; otherwise the unchanged count below would
    // prove nothing.
    EXPECT_GT(notices, 0);
    dict->SetBool("b", true);
    EXPECT_EQ(root->notices, notices);
    dict->SetBool("b", false);
    EXPECT_GT(root->notices, notices);
}

TEST(VoJsonDictionaryTest, SetDictionaryAndSetListShareTheMembers) {
    auto dict = std::make_shared<VoJsonDictionary>();
    auto inner = std::make_shared<VoJsonDictionary>();
    inner->SetInt("n", 1);
    dict->SetDictionary("sub", inner.get());
    ASSERT_TRUE(dict->ContainsDictionary("sub"));
    VoJsonDictionary* sub = dict->GetDictionary("sub");
    // The stored record is a new object, but its members are shared with the one passed in: "m",
    // added to inner afterwards, is readable through sub.
    EXPECT_NE(sub, inner.get());
    EXPECT_EQ(sub->GetInt("n"), 1);
    inner->SetInt("m", 2);
    EXPECT_EQ(sub->GetInt("m", 0), 2);

    auto items = std::make_shared<VoJsonList>();
    items->AddString("a");
    dict->SetList("list", items.get());
    items->AddString("b");
    EXPECT_EQ(dict->GetList("list")->Count(), 2);

    // The record outliving the container it took the members from stays sound.
    inner.reset();
    items.reset();
    EXPECT_EQ(sub->GetInt("m"), 2);
    EXPECT_EQ(dict->ToJsonString(0, VS::Any), "{\"sub\":{\"n\":1,\"m\":2},\"list\":[\"a\",\"b\"]}");
}

TEST(VoJsonDictionaryTest, ReadsOfAMissingOrMismatchedChild) {
    AssertCapture asserts;
    auto dict = std::make_shared<VoJsonDictionary>();
    dict->SetString("s", "x");

    // Without a fallback, a missing key both reports an assertion and throws, so each effect is
    // checked.
    EXPECT_THROW((void)dict->GetDouble("none"), VoKeyNotFoundException);
    EXPECT_TRUE(asserts.Saw("VoDictionary does not contain key=none"));

    EXPECT_THROW((void)dict->GetDouble("s"), VoValueConversionException);
    EXPECT_TRUE(
        asserts.Saw("VoJsonDictionary type mismatch: Value for key=s expected type=VoDouble; found type=VoString"));
    EXPECT_THROW((void)dict->GetDictionary("s"), VoValueConversionException);

    // A placeholder child is undefined: Contains says no, a plain read asserts.
    dict->GetOrCreateValue<VoDouble>("u");
    EXPECT_FALSE(dict->ContainsNumber("u"));
    EXPECT_DOUBLE_EQ(dict->GetDouble("u", 5.0), 5.0);
    // An undefined child of the right kind reports an assertion but does not throw; the read gives
    // 0.0.
    EXPECT_DOUBLE_EQ(dict->GetDouble("u"), 0.0);
    EXPECT_TRUE(
        asserts.Saw("VoJsonDictionary contain a VoValue for key=u, but that object's inner value is undefined."));

    // A null text is refused.
    dict->SetString("s", std::nullopt);
    EXPECT_EQ(dict->GetString("s").value_or(""), "x");
}

// A placeholder for a new key leaves the record as it was; replacing a child
// of another kind is a local change.
TEST(VoJsonDictionaryTest, GetOrCreateValueKeepsTheRecordDefined) {
    auto dict = std::make_shared<VoJsonDictionary>();
    dict->Decode(Parse("{\"a\": 1}"), VS::Downloaded);
    ASSERT_FALSE(dict->IsUndefined());

    VoBool* flag = dict->GetOrCreateValue<VoBool>("new");
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->IsUndefined());
    EXPECT_EQ(dict->Source(), VS::Downloaded);
    // A second request with the same type returns the existing placeholder instead of making
    // another.
    EXPECT_EQ(dict->GetOrCreateValue<VoBool>("new"), flag);

    // "a" held the number 1, so asking for a string discards it and leaves an undefined child.
    dict->GetOrCreateValue<VoString>("a");
    EXPECT_FALSE(dict->IsUndefined());
    // Tests for the flag rather than equality, because a source can combine several flags.
    EXPECT_TRUE(HasAny(dict->Source(), VS::UnsavedChanges));
    // Both children are undefined placeholders by now and are left out of the text, while the
    // record itself is still written.
    EXPECT_EQ(dict->ToJsonString(0, VS::Any), "{}");
}

TEST(VoJsonListTest, TypedAccessorsByIndex) {
    auto list = std::make_shared<VoJsonList>();
    // 2^24 + 1 again, to show that whole numbers do not lose precision on the way through a list.
    list->AddInt((1 << 24) + 1);
    list->AddBool(true);
    list->AddString("s");
    list->AddFloat(0.5f);
    EXPECT_EQ(list->GetInt(0), (1 << 24) + 1);
    EXPECT_TRUE(list->GetBool(1));
    EXPECT_EQ(list->GetString(2).value_or(""), "s");
    EXPECT_EQ(list->GetInt(3), 0);
    EXPECT_EQ(list->GetFloat(3), 0.5f);
    EXPECT_EQ(list->Item(0)->Source(), VS::UnsavedChanges);

    EXPECT_TRUE(list->ContainsNumber(0));
    EXPECT_FALSE(list->ContainsNumber(1));
    // A fallback covers an item of the wrong kind only. An index outside the list throws even when
    // one is given, as the last check shows, unlike a missing key in a dictionary.
    EXPECT_EQ(list->GetInt(1, 9), 9);

    // Writing another kind replaces the item at the same index.
    list->SetString(0, "first");
    EXPECT_TRUE(list->ContainsString(0));
    EXPECT_EQ(list->Count(), 4);
    EXPECT_EQ(list->ToJsonString(0, VS::Any), "[\"first\",true,\"s\",0.5]");

    // The list has four items, so index 4 is the first one past the end.
    EXPECT_THROW((void)list->ContainsNumber(4), VoArgumentOutOfRangeException);
    EXPECT_THROW((void)list->GetInt(-1), VoArgumentOutOfRangeException);
    EXPECT_THROW((void)list->GetInt(4, 0), VoArgumentOutOfRangeException);
}

TEST(VoJsonListTest, NestedContainersAreTheGivenOnes) {
    auto list = std::make_shared<VoJsonList>();
    auto dict = std::make_shared<VoJsonDictionary>();
    auto inner = std::make_shared<VoJsonList>();
    // Unlike SetDictionary, which takes a raw pointer and builds a new record, adding through a
    // shared pointer stores that very object and makes the list its container.
    list->AddDictionary(dict);
    list->AddList(inner);
    EXPECT_EQ(list->GetDictionary(0), dict.get());
    EXPECT_EQ(list->GetList(1), inner.get());
    EXPECT_EQ(dict->Container(), list.get());
    EXPECT_TRUE(list->ContainsDictionary(0));
    EXPECT_FALSE(list->ContainsDictionary(1));

    AssertCapture asserts;
    EXPECT_THROW((void)list->GetBool(0), VoValueConversionException);
    EXPECT_TRUE(asserts.Saw("VoJsonList type mismatch: Value for index=0"));
    // A null dictionary is not added, so the count stays at 2 and no empty slot appears.
    list->AddDictionary(nullptr);
    EXPECT_EQ(list->Count(), 2);
}

TEST(VoJsonListTest, EncodedAndDecodedAgain) {
    auto list = std::make_shared<VoJsonList>();
    list->AddDouble(-1.7);
    list->AddString("x");
    list->AddBool(false);
    const std::string text = list->ToJsonString(0, VS::Any);
    EXPECT_EQ(text, "[-1.7,\"x\",false]");

    auto back = std::make_shared<VoJsonList>();
    back->Decode(Parse(text.c_str()), VS::Downloaded);
    EXPECT_EQ(back->GetInt(0), -1);
    EXPECT_EQ(back->GetString(1).value_or(""), "x");
    // The fallback is the opposite of the stored value, so a false result must come from the
    // decoded item.
    EXPECT_FALSE(back->GetBool(2, true));
}
