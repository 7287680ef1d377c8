/*
 * Exercises a list value made of shared item values: how it decodes layered JSON, writes itself
 * back, takes structural edits and commands, and validates or resets. Most tests decode a short
 * array, act on it and compare the compact JSON, so one string shows order, values and left-out
 * items at once. Where text cannot tell, they compare item addresses, keys, container links and
 * source flags. Those flags tie the parts together: a change to an item raises flags on the list,
 * and a record holding the list uses them to report its pending keys.
 */
#include "engine/config/containers/VoList.h"

#include "RecordTestSupport.h"
#include "VoValueTestSupport.h"
#include "engine/config/values/VoDouble.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using VS = VoValueSource;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Returns the list without looking at its decode error, so a bad text shows up only in the
// caller's expectations. The default source stands for the base layer that later Downloaded
// decodes go over.
std::shared_ptr<VoList<VoInt>> IntList(const char* json, VoValueSource source = VS::AppBundle) {
    auto list = std::make_shared<VoList<VoInt>>();
    list->Decode(ParseJson(json), source);
    return list;
}

// The pointers own nothing. They serve to compare identity while the list still holds the items,
// and an empty slot comes out as null.
std::vector<VoValue*> ItemPointers(const VoListBase& list) {
    std::vector<VoValue*> items;
    for (const auto& item : list.Items()) items.push_back(item.get());
    return items;
}

// ---------------------------------------------------------------------------
// Decoding

TEST(VoListDecodeTest, ReplaceRebuildsAndMergeChildrenDecodesInPlace) {
    // With no merge rule set, a second decode discards the old items: three give way to two, and
    // the new ones carry Downloaded alone rather than both layers.
    auto replaced = IntList("[7,8,9]");
    replaced->Decode(ParseJson("[1,2]"), VS::Downloaded);
    EXPECT_EQ(CompactJson(*replaced), "[1,2]");
    EXPECT_EQ(replaced->Item(0)->Source(), VS::Downloaded);

    auto merged = IntList("[7,8,9]");
    const std::vector<VoValue*> before = ItemPointers(*merged);
    // The rule has to be in place before the second decode. Indices 0 and 1 are then overwritten,
    // while index 2 is not mentioned by the shorter array and keeps both its 9 and its AppBundle
    // source.
    merged->SetMergeRule(VoMergeRule::MergeChildren);
    merged->Decode(ParseJson("[1,2]"), VS::Downloaded);
    EXPECT_EQ(CompactJson(*merged), "[1,2,9]");
    EXPECT_EQ(ItemPointers(*merged), before) << "items are decoded in place";
    EXPECT_EQ(merged->Item(2)->Source(), VS::AppBundle);
    // A longer array updates the three items that exist and appends a fourth, which takes its
    // index as key.
    merged->Decode(ParseJson("[1,2,3,4]"), VS::Downloaded);
    EXPECT_EQ(CompactJson(*merged), "[1,2,3,4]");
    EXPECT_EQ(merged->Item(3)->Key(), "3");
}

TEST(VoListDecodeTest, AnObjectEmptiesTheListAndFails) {
    auto list = IntList("[1,2]");
    // The type mismatch does not leave Decode as an exception. It is kept on the list, and the old
    // items are dropped although nothing replaces them.
    list->Decode(ParseJson(R"({"a":1})"), VS::Downloaded);
    ASSERT_NE(list->DecodeException(), nullptr);
    EXPECT_EQ(list->DecodeException()->message, "Expected=Array; Found=Object");
    EXPECT_EQ(list->Count(), 0);
}

TEST(VoListDecodeTest, NullElementsUndefineOrAddFreshItems) {
    auto list = IntList("[1,2]");
    list->SetMergeRule(VoMergeRule::MergeChildren);
    // Null means two things here. Index 0 exists, so null undefines it; index 2 lies past the two
    // old items, so null adds a new one. The count is 3, yet the written text has two entries: the
    // decoded 5 and the new item's default 0.
    list->Decode(ParseJson("[null,5,null]"), VS::Downloaded);
    ASSERT_EQ(list->DecodeException(), nullptr);
    ASSERT_EQ(list->Count(), 3);
    EXPECT_TRUE(list->Item(0)->IsUndefined());
    // A fresh item is not decoded: it takes the layer's source and is marked unsaved.
    EXPECT_EQ(list->Item(2)->Source(), VS::Downloaded | VS::UnsavedChanges);
    // Undefined items are not written; the array closes up behind them.
    EXPECT_EQ(CompactJson(*list), "[5,0]");

    // The untyped list cannot make an item without a node.
    auto untyped = std::make_shared<VoList<>>();
    // The number decides the item type for index 0. The null at index 1 decides none, and there is
    // no item there to undefine, so decoding stops with one item already in the list.
    untyped->Decode(ParseJson("[1,null]"), VS::AppBundle);
    ASSERT_NE(untyped->DecodeException(), nullptr);
    EXPECT_EQ(untyped->Count(), 1) << "elements before the failure keep their state";
}

TEST(VoListDecodeTest, FreeFormItemsFollowTheirNodeKind) {
    auto list = std::make_shared<VoList<>>();
    // Each element's JSON kind selects the class of its item. The typed getters give null for
    // another class, so a non-null result proves the choice.
    list->Decode(ParseJson(R"([1.5,"s",true,[2],{"k":3}])"), VS::Downloaded);
    ASSERT_EQ(list->DecodeException(), nullptr);
    EXPECT_NE(list->GetAs<VoDouble>(0), nullptr);
    EXPECT_NE(list->GetString(1), nullptr);
    EXPECT_NE(list->GetBool(2), nullptr);
    EXPECT_NE(list->GetList<VoValue>(3), nullptr);
    EXPECT_NE(list->GetDictionary(4), nullptr);
    EXPECT_EQ(CompactJson(*list), R"([1.5,"s",true,[2],{"k":3}])");
    // This list has no key of its own, so the path starts at the bracketed index.
    EXPECT_EQ(list->GetDictionary(4)->FindChild("k")->KeyPath(), "[4].k");
}

TEST(VoListDecodeTest, ARecordListDecodesItsRecords) {
    auto levels = std::make_shared<VoList<TestLevel>>();
    levels->SetKey("Levels");
    levels->Decode(ParseJson(R"([{"Level":1,"Name":"a"},{"Level":2,"Tags":["x"]}])"), VS::AppBundle);
    ASSERT_EQ(levels->Count(), 2);
    EXPECT_EQ(levels->Item(1)->Level->Value(), 2);
    EXPECT_EQ(levels->Item(1)->Tags->Item(0)->Value(), "x");
    // Here the list has a key, which leads the path; the bracketed index is joined to it with a
    // dot.
    EXPECT_EQ(levels->Item(0)->Name->KeyPath(), "Levels.[0].Name");
    // Color is absent from the input, yet both records write 1 for it. Name and Tags, each absent
    // from one record, are left out there instead.
    EXPECT_EQ(CompactJson(*levels), R"([{"Level":1,"Name":"a","Color":1},{"Level":2,"Color":1,"Tags":["x"]}])");
}

// ---------------------------------------------------------------------------
// Encoding and sources

TEST(VoListEncodeTest, AMaskTheListMissesGivesNoNode) {
    auto list = IntList("[1]");
    // Empty text means that no node was produced at all. That differs from an empty list, which
    // the last check writes as "[]" even though it was never decoded.
    EXPECT_EQ(CompactJson(*list, VS::Downloaded), "");
    EXPECT_EQ(CompactJson(*list, VS::SyncExplicitlyDisabled), "") << "no exception for lists";
    EXPECT_EQ(CompactJson(*std::make_shared<VoList<VoInt>>()), "[]");
}

// The walks read ahead of the item they are at; an empty slot is no address
// to read ahead of, in a short walk or a long one.
TEST(VoListEncodeTest, EmptySlotsAreLeftOutOfTheWrittenList) {
    for (const int count : {3, 40}) {
        SCOPED_TRACE(count);
        auto list = std::make_shared<VoList<VoInt>>();
        std::string expected = "[";
        for (int i = 0; i < count; ++i) {
            auto item = std::make_shared<VoInt>();
            item->Decode(ParseJson(std::to_string(i).c_str()), VS::AppBundle);
            list->AddChild(item, VS::AppBundle);
            // The odd slots are emptied below, so only even numbers are expected: a count of 3
            // gives [0,2]. The size test puts a comma before every number except the first.
            if (i % 2 == 0) expected += (expected.size() > 1 ? "," : "") + std::to_string(i);
        }
        // Setting a slot to null keeps the slot, so later indices do not shift and the step of two
        // keeps hitting the odd ones.
        for (int i = 1; i < count; i += 2) list->SetItem(i, nullptr);
        EXPECT_EQ(list->ToJsonString(0, VS::Any), expected + "]");
        // Nothing is checked afterwards: the point is that the persistence walk gets past the
        // empty slots.
        list->SetDidPersistData(VS::AppBundle);
    }
}

TEST(VoListSourceTest, AnyItemChangeUploadsTheWholeList) {
    auto save = std::make_shared<TestSaveRecord>();
    save->Decode(ParseJson(R"({"Level":1,"Scores":[10,20,30]})"), VS::AppBundle);
    // Values that were only decoded from the bundle are not waiting for upload, so the mask yields
    // no node.
    EXPECT_EQ(CompactJson(*save, VS::RequiresUpload), "");

    // The edit is made on the item alone. The flag has to travel up to the list for the record to
    // name "Scores" as pending.
    save->Scores->Item(1)->SetValue(25);
    EXPECT_TRUE(HasAny(save->Scores->Source(), VS::RequiresUpload));
    EXPECT_THAT(save->PendingUploadKeys(), ElementsAre("Scores"));
    // The unchanged 10 and 30 are written too, because an array without them would move 25 from
    // index 1 to index 0. Level did not change and stays out.
    EXPECT_EQ(CompactJson(*save, VS::RequiresUpload), R"({"Scores":[10,25,30]})");
}

TEST(VoListSourceTest, KeysAreTheIndexAtInsertion) {
    auto list = std::make_shared<VoList<VoInt>>();
    auto a = std::make_shared<VoInt>(1);
    auto b = std::make_shared<VoInt>(2);
    // The second insertion pushes a from index 0 to index 1 without renumbering it. Both items
    // then have the key "0", so after insertions a key neither has to be unique nor match the
    // position.
    list->InsertChild(0, a, VS::AppBundle);
    list->InsertChild(0, b, VS::AppBundle);
    EXPECT_EQ(a->Key(), "0");
    EXPECT_EQ(b->Key(), "0");
    EXPECT_EQ(CompactJson(*list), "[2,1]");
    EXPECT_FALSE(list->IsUndefined()) << "insertions define the list";
    // Insertion accepts 0 up to and including the count, reading only up to count - 1. With two
    // items, 3 is the first bad insertion index and 2 the first bad read.
    EXPECT_THROW(list->InsertChild(3, std::make_shared<VoInt>(3), VS::AppBundle), VoArgumentOutOfRangeException);
    EXPECT_THROW(list->Item(2), VoArgumentOutOfRangeException);
    // An item of another class is refused both when added and when set over an existing slot. The
    // last check shows that the failed calls left the list as it was.
    EXPECT_THROW(list->AddChild(std::make_shared<VoString>("x"), VS::AppBundle), VoValueConversionException);
    EXPECT_THROW(list->SetUntypedItem(0, std::make_shared<VoString>("x")), VoValueConversionException);
    EXPECT_EQ(CompactJson(*list), "[2,1]");
}

TEST(VoListSourceTest, MovesResourceTheItemAndSwapsReportNothing) {
    auto list = IntList("[1,2,3]");
    // The first item cannot go up nor the last one down. Both calls do nothing, and they must not
    // mark the list as changed either.
    list->MoveUp(0);
    list->MoveDown(2);
    EXPECT_EQ(CompactJson(*list), "[1,2,3]");
    EXPECT_EQ(list->Source(), VS::AppBundle);

    // The 3 changes places with the 2. The moved item loses its AppBundle source, is left with
    // UnsavedChanges alone, and takes its new index as key, unlike items that are merely pushed
    // aside by an insertion.
    list->MoveUp(2);
    EXPECT_EQ(CompactJson(*list), "[1,3,2]");
    EXPECT_EQ(list->Item(1)->Source(), VS::UnsavedChanges);
    EXPECT_EQ(list->Item(1)->Key(), "1");
    EXPECT_TRUE(HasAny(list->Source(), VS::UnsavedChanges));
    list->MoveDown(0);
    EXPECT_EQ(CompactJson(*list), "[3,1,2]");

    auto fresh = std::make_shared<VoList<VoInt>>();
    // Installs two items while the list itself stays Undefined, so that any source set by the swap
    // would be noticed.
    fresh->SetValueInternal(
        std::make_shared<VoListItems>(VoListItems{std::make_shared<VoInt>(1), std::make_shared<VoInt>(2)}),
        VS::Undefined);
    // A swap exchanges the two slots and leaves the list's source alone, where a move marks it
    // unsaved.
    fresh->Swap(0, 1);
    EXPECT_TRUE(fresh->IsUndefined());
    EXPECT_EQ(fresh->Item(0)->Value(), 2);
}

TEST(VoListSourceTest, RemovedItemsAndSurvivorsOfTheListLoseTheirLink) {
    // Both pointers are declared outside the block so that the items outlive the list.
    std::shared_ptr<VoValue> kept;
    std::shared_ptr<VoValue> removed;
    {
        auto list = IntList("[1,2]");
        removed = list->Items()[0];
        kept = list->Items()[1];
        // The item is found by address. The second call no longer finds it and answers false
        // instead of failing.
        EXPECT_TRUE(list->Remove(removed.get()));
        EXPECT_FALSE(list->Remove(removed.get()));
        EXPECT_EQ(removed->Container(), nullptr);
        EXPECT_EQ(kept->Container(), static_cast<IVoValueContainer*>(list.get()));
    }
    // The surviving item must have let go of its container when the list was destroyed, or the
    // link would point at a dead object. Marking the item afterwards exercises it without a
    // parent.
    EXPECT_EQ(kept->Container(), nullptr);
    kept->MarkAsUnsaved();
}

// Code that holds a list only as a value edits it through its view.
TEST(VoListViewTest, EditsThroughTheViewAreRunTimeChangesOfTheWholeList) {
    auto save = std::make_shared<TestSaveRecord>();
    save->Decode(ParseJson(R"({"Scores":[10,20,30]})"), VS::AppBundle);
    // The list is reached through base types only: the record as a value, then as a dictionary,
    // then its entry as a list.
    IVoList& scores = static_cast<VoValue&>(*save).AsDictionary().Item("Scores").AsList();
    // The view is the record's own list and not a copy, so the edits below show up in the record.
    ASSERT_EQ(&scores, static_cast<IVoList*>(save->Scores.get()));
    EXPECT_EQ(scores.Count(), 3);
    EXPECT_EQ(scores.Item(2)->AsInt(), 30);

    scores.MoveUp(0);
    scores.MoveDown(2);
    EXPECT_EQ(CompactJson(*save->Scores), "[10,20,30]");
    EXPECT_TRUE(save->PendingUploadKeys().empty()) << "moves past an end change nothing";

    // Turns [10,20,30] into [10,0,20,30]. The caller gives only a position and a source; the list
    // makes the item, links it to itself and marks it unsaved although LocalTest was passed.
    scores.InsertDefaultValue(1, VS::LocalTest);
    ASSERT_EQ(scores.Count(), 4);
    VoValue* inserted = scores.Item(1);
    ASSERT_NE(dynamic_cast<VoInt*>(inserted), nullptr) << "made as the item type";
    EXPECT_EQ(inserted->Key(), "1");
    EXPECT_TRUE(inserted->IsFromSource(VS::UnsavedChanges));
    EXPECT_EQ(inserted->Container(), static_cast<IVoValueContainer*>(save->Scores.get()));
    // Moving down gives [10,20,0,30], and removing the front gives [20,0,30]. Comparing addresses
    // at each step shows that the same item object travels along.
    scores.MoveDown(1);
    EXPECT_EQ(scores.Item(2), inserted);
    scores.RemoveAt(0);
    EXPECT_EQ(scores.Item(0)->AsInt(), 20);
    EXPECT_EQ(scores.Item(1), inserted);

    // Three items are left, so reading and removing accept 0 to 2, and -1 and 3 are the nearest
    // bad values.
    for (int bad : {-1, 3}) {
        EXPECT_THROW((void)scores.Item(bad), VoArgumentOutOfRangeException) << bad;
        EXPECT_THROW(scores.RemoveAt(bad), VoArgumentOutOfRangeException) << bad;
    }
    // Insertion would still accept 3 as an append, so 4 is the first index it refuses.
    EXPECT_THROW(scores.InsertDefaultValue(4, VS::LocalTest), VoArgumentOutOfRangeException);
    EXPECT_EQ(scores.Count(), 3);

    // Several edits still name the list once, and the upload holds its final state, not the steps.
    EXPECT_THAT(save->PendingUploadKeys(), ElementsAre("Scores"));
    EXPECT_EQ(CompactJson(*save, VS::RequiresUpload), R"({"Scores":[20,0,30]})");
}

TEST(VoListViewTest, AnUntypedListCannotMakeAnItemByType) {
    auto list = std::make_shared<VoList<>>();
    IVoList& view = static_cast<VoValue&>(*list).AsList();
    // Without an item type there is nothing to construct. The call throws before it touches the
    // list, which stays empty and undefined.
    EXPECT_THROW(view.InsertDefaultValue(0, VS::LocalTest), std::runtime_error);
    EXPECT_EQ(view.Count(), 0);
    EXPECT_TRUE(list->IsUndefined());
}

// ---------------------------------------------------------------------------
// Reading

TEST(VoListAccessTest, GettersAndTheirFailureTexts) {
    auto list = std::make_shared<VoList<>>();
    // Sets up one slot per state: index 0 holds a string, index 1 is emptied after decoding, and
    // index 2 holds an int that is present but undefined.
    list->Decode(ParseJson(R"(["s",1])"), VS::AppBundle);
    list->AddChild(std::make_shared<VoInt>(), VS::Undefined);
    list->SetItem(1, nullptr);

    // The getters return different pointer types, so each case casts its result to void* to fit
    // one table.
    struct Case {
        const char* name;
        std::function<void*()> get;
        std::vector<std::string> messages;
    } cases[] = {
        {"wrong type",
         [&] { return static_cast<void*>(list->GetInt(0)); },
         {"Assertion Failed: Wrong type of value for index=0; type=VoString; expected type=VoInt"}},
        {"empty slot",
         [&] { return static_cast<void*>(list->GetValue(1)); },
         {"Assertion Failed: VoList does not contain an object at index=1"}},
        {"mismatch",
         [&] { return static_cast<void*>(list->GetValue<VoBool>(0)); },
         {"Assertion Failed: VoList type mismatch: Value for index=0 expected type=VoBool; found type=VoString"}},
        {"record",
         [&] { return static_cast<void*>(list->GetDictionary(0)); },
         {"Assertion Failed: Wrong type of value for index=0; type=VoString; expected type=VoDictionary<VoValue>"}},
    };
    for (const Case& c : cases) {
        // Collects anew for each case, so messages from one getter are not counted against the
        // next. A failing getter reports and returns null; it does not throw.
        AssertMessages asserts;
        EXPECT_EQ(c.get(), nullptr) << c.name;
        EXPECT_EQ(asserts.messages, c.messages) << c.name;
    }

    // The queries from here on must stay silent: asking whether a slot is filled or defined is no
    // error, even for an empty one.
    AssertMessages asserts;
    EXPECT_FALSE(list->ContainsValue(1));
    EXPECT_TRUE(list->ContainsValue(2));
    // Index 2 holds an item, so it counts as contained, but its Undefined source keeps it from
    // counting as defined.
    EXPECT_FALSE(list->ContainsDefinedValue(2));
    EXPECT_TRUE(list->ContainsValue<VoInt>(2));
    EXPECT_FALSE(list->ContainsDefinedValue<VoInt>(2));
    EXPECT_EQ(list->GetDefinedValue(2, nullptr), nullptr);
    EXPECT_EQ(list->GetDefinedValue<VoString>(0), list->Item(0));
    EXPECT_EQ(list->IndexOf(list->Item(2)), 2);
    EXPECT_TRUE(asserts.messages.empty());
    // An index past the end throws, whereas an empty slot within the range only asserts.
    EXPECT_THROW(list->GetValue(3), VoArgumentOutOfRangeException);
}

// ---------------------------------------------------------------------------
// Structural commands

struct CommandCase {
    const char* name;
    VoContainerCommandType type;
    int index;
    // JSON text for the item, or null for commands that carry none.
    const char* content;
    // Second position, which matters to the swap; the other cases pass 0.
    int indexB;
    const char* expected;
};
// By name: printed as bytes, a case would show its padding.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class VoListCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(VoListCommandTest, AppliesToTheList) {
    const CommandCase& c = GetParam();
    auto list = IntList("[1,2,3]");
    TestContainerCommand command(c.type, c.index, c.content, c.indexB);
    list->ProcessCommand(&command, VS::Downloaded);
    EXPECT_EQ(CompactJson(*list), c.expected);
}

// Every case starts from [1,2,3]. Inserting at 3, the count, appends. Removing at -1 or 3 is
// ignored rather than refused. The last argument builds the test names, which GoogleTest limits to
// letters and digits, hence RemoveAtMinusOne.
INSTANTIATE_TEST_SUITE_P(
    NineCommands, VoListCommandTest,
    ::testing::Values(CommandCase{"AddFirst", VoContainerCommandType::AddFirst, 0, "9", 0, "[9,1,2,3]"},
                      CommandCase{"AddLast", VoContainerCommandType::AddLast, 0, "9", 0, "[1,2,3,9]"},
                      CommandCase{"InsertAtIndex", VoContainerCommandType::InsertAtIndex, 1, "9", 0, "[1,9,2,3]"},
                      CommandCase{"InsertAtEnd", VoContainerCommandType::InsertAtIndex, 3, "9", 0, "[1,2,3,9]"},
                      CommandCase{"Swap", VoContainerCommandType::SwapOrderByIndex, 0, nullptr, 2, "[3,2,1]"},
                      CommandCase{"ApplyAtIndex", VoContainerCommandType::ApplyAtIndex, 1, "7", 0, "[1,7,3]"},
                      CommandCase{"RemoveFirst", VoContainerCommandType::RemoveFirst, 0, nullptr, 0, "[2,3]"},
                      CommandCase{"RemoveLast", VoContainerCommandType::RemoveLast, 0, nullptr, 0, "[1,2]"},
                      CommandCase{"RemoveAtIndex", VoContainerCommandType::RemoveAtIndex, 1, nullptr, 0, "[1,3]"},
                      CommandCase{"RemoveAtMinusOne", VoContainerCommandType::RemoveAtIndex, -1, nullptr, 0, "[1,2,3]"},
                      CommandCase{"RemoveAtCount", VoContainerCommandType::RemoveAtIndex, 3, nullptr, 0, "[1,2,3]"},
                      CommandCase{"RemoveAll", VoContainerCommandType::RemoveAll, 0, nullptr, 0, "[]"}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST(VoListCommandErrorTest, BadIndicesAndForeignCommandsFail) {
    auto list = IntList("[1,2,3]");
    // The nearest indices outside 0 to 2. Applying there throws, where removing at the same
    // indices is ignored.
    for (int index : {-1, 3}) {
        TestContainerCommand apply(VoContainerCommandType::ApplyAtIndex, index, R"({"a":1})");
        try {
            list->ProcessCommand(&apply, VS::Downloaded);
            // FAIL returns from the test function instead of throwing, so the handler below does
            // not swallow it.
            FAIL() << index;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Invalid ApplyAt index " + std::to_string(index) + R"( for Target={"a":1})");
        }
    }
    // With three items, 3 would append, so 4 is the first index refused.
    TestContainerCommand insert(VoContainerCommandType::InsertAtIndex, 4, "1");
    EXPECT_THROW(list->ProcessCommand(&insert, VS::Downloaded), VoArgumentOutOfRangeException);
    // A list does not take commands that address a child by key. This is a different exception
    // from that for a bad index, and the list is still unchanged after all four failures.
    TestContainerCommand byKey(VoContainerCommandType::RemoveByKey, 0, nullptr, 0, "x");
    EXPECT_THROW(list->ProcessCommand(&byKey, VS::Downloaded), std::invalid_argument);
    EXPECT_EQ(CompactJson(*list), "[1,2,3]");

    // Commands carry their own source; an item without content is unsaved.
    TestContainerCommand addLast(VoContainerCommandType::AddLast);
    list->ProcessCommand(&addLast, VS::Downloaded);
    EXPECT_EQ(list->Count(), 4);
    EXPECT_TRUE(HasAny(list->Item(3)->Source(), VS::UnsavedChanges));
    TestContainerCommand removeFirst(VoContainerCommandType::RemoveFirst);
    // Clears the flags left by the edit before, so the check below shows exactly what the removal
    // adds: Downloaded on top of AppBundle.
    list->SetSource(VS::AppBundle);
    list->ProcessCommand(&removeFirst, VS::Downloaded);
    EXPECT_EQ(list->Source(), VS::AppBundle | VS::Downloaded);

    auto empty = std::make_shared<VoList<VoInt>>();
    TestContainerCommand removeLast(VoContainerCommandType::RemoveLast);
    empty->ProcessCommand(&removeLast, VS::Downloaded);
    EXPECT_TRUE(empty->IsUndefined()) << "removing from an empty list changes nothing";
}

// The patch layer hands commands over through the value base's hook.
std::shared_ptr<VoValue> TestCommandFactory(const boost::json::value& node, VoValue&) {
    const boost::json::object* object = node.if_object();
    // Null means that the node is no command and is decoded as usual. That is how the plain array
    // below still loads while the factory is set.
    if (object == nullptr || !object->contains("_test")) return nullptr;
    const int index = static_cast<int>(object->at("_test").to_number<double>());
    return std::make_shared<TestContainerCommand>(VoContainerCommandType::InsertAtIndex, index, "5");
}

TEST(VoListCommandErrorTest, CommandsArriveThroughDecode) {
    VoValue::SetCommandFactory(&TestCommandFactory);
    auto list = IntList("[1,2]");
    // Without the factory an object would be a decode error for a list. Here it becomes an
    // insertion of 5 at index 1.
    list->Decode(ParseJson(R"({"_test":1})"), VS::Downloaded);
    EXPECT_EQ(list->DecodeException(), nullptr);
    // Index 9 is beyond the three items present by now, so the insertion fails and the list keeps
    // [1,5,2].
    list->Decode(ParseJson(R"({"_test":9})"), VS::Downloaded);
    ASSERT_NE(list->DecodeException(), nullptr) << "a failing command is kept as the decode error";
    // The factory is shared by values beyond this test, so it must not stay registered.
    VoValue::SetCommandFactory(nullptr);
    EXPECT_EQ(CompactJson(*list), "[1,5,2]");
}

// ---------------------------------------------------------------------------
// Resets, validation, persistence

TEST(VoListStateTest, ResetsValidationAndPersistence) {
    EditorScope editor(true);
    auto list = std::make_shared<VoList<VoInt>>(VoValidityChecks::NotEmpty);
    // The list breaks NotEmpty, but it was never given a value, so it reports Undefined and not a
    // failed check.
    list->Validate(VoValidationMode::Silent, true);
    EXPECT_EQ(list->ValidStatus(), VoValidStatus::Undefined);
    // Conforming defines the list without adding anything to it.
    list->ConformValue(VS::CodeDefault);
    EXPECT_FALSE(list->IsUndefined());
    EXPECT_EQ(list->Count(), 0);

    auto items = IntList("[1,2]");
    // -4 breaks the item's own Positive check. One such item makes the whole list invalid, and the
    // list's message names it by its index.
    auto positive = std::make_shared<VoInt>(-4, VoValidityChecks::Positive);
    items->AddChild(positive, VS::AppBundle);
    items->Validate(VoValidationMode::Silent, true);
    EXPECT_FALSE(items->IsValid());
    EXPECT_THAT(items->GetValidationMessage(true), HasSubstr("\nchild is invalid: key=[2]; reason=-4 < 0"));

    // The edit leaves unsaved marks that persisting must clear on the item and on the list; the
    // item ends up with the persisted source alone.
    items->Item(0)->SetValue(5);
    items->SetDidPersistData(VS::AppBundle);
    EXPECT_EQ(items->Item(0)->Source(), VS::AppBundle);
    EXPECT_FALSE(HasAny(items->Source(), VS::UnsavedChanges));

    // Null undefines the list and releases its items. The test still holds one of them, so it can
    // see that the link back was cut.
    items->Decode(ParseJson("null"), VS::Downloaded);
    EXPECT_TRUE(items->IsUndefined());
    EXPECT_EQ(items->Count(), 0);
    EXPECT_EQ(positive->Container(), nullptr);
    EXPECT_TRUE(items->HasUndefinedChildren() == false);
    items->Decode(ParseJson("[4]"), VS::Downloaded);
    EXPECT_EQ(CompactJson(*items), "[4]") << "a replacing decode gives it items again";
}

// The walks over a list ask for the items ahead before they reach them: an
// empty slot among them (short and long lists take different read-aheads) is
// passed over, never read.
TEST(VoListWalkTest, ReadAheadPassesEmptySlots) {
    for (const int count : {3, 40}) {
        auto list = std::make_shared<VoList<>>();
        for (int i = 0; i < count; ++i) list->AddChild(std::make_shared<VoInt>(i), VS::AppBundle);
        // Empties the first and the last slot, the two ends of a walk. For a count of 3 only the
        // middle item remains and the text is [1].
        list->SetItem(0, nullptr);
        list->SetItem(count - 1, nullptr);
        std::string written = "[";
        for (int i = 1; i < count - 1; ++i) written += (i > 1 ? "," : "") + std::to_string(i);
        EXPECT_EQ(CompactJson(*list), written + "]");
        list->SetDidPersistData(VS::AppBundle);
        // Empty slots still count, although they are not written.
        EXPECT_EQ(list->Count(), count);
        // Replacing the contents has to get past the empty slots as well while it drops the old
        // items.
        list->Decode(ParseJson("[]"), VS::Downloaded);
        EXPECT_EQ(list->Count(), 0);
    }
}

}  // namespace
