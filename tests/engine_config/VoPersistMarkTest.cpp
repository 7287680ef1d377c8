// A second save marks only the branches that changed since the first one;
// whatever way a value changed, the tree must read as a full marking leaves it.

#include "RecordTestSupport.h"
#include "VoValueTestSupport.h"
#include "engine/config/containers/VoDictionary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using VS = VoValueSource;

// Two markings in a row set the baseline: the decode leaves the values Downloaded, then the first
// SetDidPersistData turns them to AppBundle. Whatever a case changes afterwards is all the second
// save has left to mark.
std::shared_ptr<TestSaveRecord> SavedTree() {
    auto save = std::make_shared<TestSaveRecord>();
    save->Decode(ParseJson(R"({"Level":2,"Name":"a","Profile":{"Amount":5,"ItemId":"x"},"Scores":[1,2,3]})"),
                 VS::Downloaded);
    save->SetDidPersistData(VS::AppBundle);
    return save;
}

// Every value as a full marking with source leaves it: leaves hold exactly
// source, containers hold it without the unsaved and undefined bits.
std::vector<std::string> Unmarked(VoDictionaryBase& root, VoValueSource source) {
    // Wrong values are gathered rather than stopping at the first, so a failing case shows each
    // stale key path with the source it still holds.
    std::vector<std::string> wrong;
    auto check = [&](VoValue& value) {
        // A container may carry further source bits besides the saved one, so it is tested for
        // bits held and bits absent; a leaf is compared for equality, so one leftover bit such as
        // UnsavedChanges fails it.
        const bool container = dynamic_cast<IVoValueContainer*>(&value) != nullptr;
        const bool marked =
            container ? HasAll(value.Source(), source) && !HasAny(value.Source(), VS::UnsavedChanges | VS::Undefined)
                      : value.Source() == source;
        if (!marked) wrong.push_back(value.KeyPath() + "=" + ToString(value.Source()));
    };
    check(root);
    root.IterateValues([&](VoValue* value) {
        if (value != nullptr) check(*value);
        return true;
    });
    return wrong;
}

// One way to disturb a saved tree. The source is what the second save marks with; by default it
// equals the first save's, so untouched branches already read right. OtherSource changes nothing
// but passes LocalTest, so there the whole tree has to be marked anew although no value reported a
// change.
struct Change {
    const char* name;
    std::function<void(TestSaveRecord&)> apply;
    VoValueSource source = VS::AppBundle;
};
// By name: printed as bytes, a case would show its padding.
void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

class VoPersistMarkTest : public ::testing::TestWithParam<Change> {};

TEST_P(VoPersistMarkTest, SecondSaveLeavesTheTreeAsAFullMarkingDoes) {
    auto save = SavedTree();
    // Without this check a tree that was wrong from the start would be blamed on the case's
    // change.
    ASSERT_TRUE(Unmarked(*save, VS::AppBundle).empty());
    GetParam().apply(*save);
    save->SetDidPersistData(GetParam().source);
    // Compared with an empty list instead of asking empty(), so that gtest prints the offending
    // entries.
    EXPECT_EQ(Unmarked(*save, GetParam().source), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Changes, VoPersistMarkTest,
    ::testing::Values(Change{"DeepLeafSet", [](TestSaveRecord& s) { s.Profile->Amount->SetValue(9); }},
                      Change{"LeafSourceSetWithoutNotice",
                             [](TestSaveRecord& s) { s.Profile->ItemId->SetSource(VS::Downloaded); }},
                      Change{"LeafSetUndefinedWithoutNotice",
                             [](TestSaveRecord& s) { s.Scores->Items()[1]->SetAsUndefined(VS::Downloaded); }},
                      Change{"NewListItem",
                             [](TestSaveRecord& s) {
                                 // The source is set once more after the item is linked, so the
                                 // new leaf stands at CodeDefault when the second save comes and
                                 // only that save can turn it to AppBundle.
                                 auto item = std::make_shared<VoInt>(4);
                                 s.Scores->AddChild(item, VS::CodeDefault);
                                 item->SetSource(VS::CodeDefault);
                             }},
                      Change{"RecordReset", [](TestSaveRecord& s) { s.Profile->SetToDefault(VS::CodeDefault); }},
                      Change{"ChildLinkedByAnotherContainer",
                             [](TestSaveRecord& s) {
                                 // The item stays in the saved list but its changes report elsewhere.
                                 static auto other = std::make_shared<VoList<VoInt>>();
                                 // The save in the middle runs while the item names the other list
                                 // as its container, and the source changes after it. The link is
                                 // null again before the test's own save, so Scores gets no word
                                 // of the change through the item and the marking has to find it
                                 // all the same.
                                 std::shared_ptr<VoValue> item = s.Scores->Items()[0];
                                 item->SetContainer(other.get());
                                 s.SetDidPersistData(VS::AppBundle);
                                 item->SetSource(VS::Downloaded);
                                 item->SetContainer(nullptr);
                             }},
                      Change{"LeafDecodedWithoutNotice",
                             [](TestSaveRecord& s) { s.Profile->Amount->Decode(ParseJson("9"), VS::Downloaded); }},
                      Change{"ListItemDecodedWithoutNotice",
                             [](TestSaveRecord& s) { s.Scores->Items()[2]->Decode(ParseJson("4"), VS::Downloaded); }},
                      Change{"OtherSource", [](TestSaveRecord&) {}, VS::LocalTest},
                      Change{"NothingChanged", [](TestSaveRecord&) {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A store marks its value and every container above it for validation,
// whether or not its source changed, and nothing beside them.
TEST(VoStoreMarksTest, StoreMarksEveryContainerAboveForValidation) {
    // Leaf and sibling share a parent. They are functions of the record because each case builds
    // its own tree. RecordLeafSameSource decodes with AppBundle, the source the saved tree already
    // has, so there only the store itself can cause the marks.
    struct Case {
        const char* name;
        std::function<VoValue&(TestSaveRecord&)> leaf;
        std::function<VoValue&(TestSaveRecord&)> sibling;
        VoValueSource source;
    } cases[] = {
        {"RecordLeafSameSource", [](TestSaveRecord& s) -> VoValue& { return *s.Profile->Amount; },
         [](TestSaveRecord& s) -> VoValue& { return *s.Profile->ItemId; }, VS::AppBundle},
        {"RecordLeafNewSource", [](TestSaveRecord& s) -> VoValue& { return *s.Profile->Amount; },
         [](TestSaveRecord& s) -> VoValue& { return *s.Profile->ItemId; }, VS::Downloaded},
        {"ListItemNewSource", [](TestSaveRecord& s) -> VoValue& { return *s.Scores->Items()[1]; },
         [](TestSaveRecord& s) -> VoValue& { return *s.Scores->Items()[0]; }, VS::LocalTest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto save = SavedTree();
        // Validation clears the flags first; otherwise those left by SavedTree would satisfy the
        // loop below even if the store marked nothing.
        save->Validate(VoValidationMode::Silent, true);
        VoValue& leaf = c.leaf(*save);
        ASSERT_FALSE(leaf.NeedsValidation());
        ASSERT_FALSE(save->NeedsValidation());
        leaf.Decode(ParseJson("7"), c.source);
        EXPECT_EQ(leaf.Source(), c.source);
        // Climbs from the leaf to the record, whose null container ends the loop: for the list
        // case that is the item, Scores, then the record.
        for (VoValue* value = &leaf; value != nullptr;
             value = value->Container() != nullptr ? &value->Container()->AsValue() : nullptr) {
            EXPECT_TRUE(value->NeedsValidation()) << value->KeyPath();
        }
        // Marks go up and never sideways: the sibling hangs under a marked parent and Level under
        // the marked record, yet both stay clear.
        EXPECT_FALSE(c.sibling(*save).NeedsValidation());
        EXPECT_FALSE(save->Level->NeedsValidation());
    }
}

}  // namespace
