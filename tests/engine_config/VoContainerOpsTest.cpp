#include "engine/config/containers/VoContainerOps.h"

#include "VoValueTestSupport.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoValueType.h"

#include <gtest/gtest.h>

namespace {

using VS = VoValueSource;

std::string CustomMergeMessage(IVoValueContainer& container) {
    VoInt other(1);
    try {
        container.CustomMerge(other);
    } catch (const VoNotImplementedException& error) {
        return error.what();
    }
    return "no exception";
}

TEST(VoContainerOpsTest, CustomMergeNamesTheKindAndClass) {
    VoDictionary<> record;
    VoList<VoInt> list;
    EXPECT_EQ(CustomMergeMessage(record),
              "No custom merge is defined for the record type=" + platform::TypeNameOf(typeid(VoDictionary<>)));
    EXPECT_EQ(CustomMergeMessage(list),
              "No custom merge is defined for the list type=" + platform::TypeNameOf(typeid(VoList<VoInt>)));
}

// The walk reads the storage afresh on every step: a visitor that grows it
// (and so moves it) or takes the visited child out never leaves the walk on
// freed memory.
TEST(VoContainerOpsTest, WalkSurvivesAVisitorChangingTheContainer) {
    auto list = std::make_shared<VoList<VoInt>>();
    for (int i = 0; i < 3; ++i) list->AddChild(std::make_shared<VoInt>(i), VS::AppBundle);
    int visits = 0;
    EXPECT_TRUE(list->IterateValues([&](VoValue*) {
        ++visits;
        if (list->Count() < 40) list->AddChild(std::make_shared<VoInt>(visits), VS::AppBundle);
        return true;
    }));
    EXPECT_EQ(visits, 40);
    EXPECT_EQ(list->Count(), 40);

    auto record = std::make_shared<VoDictionary<>>();
    record->Add("a", std::make_shared<VoInt>(1), VS::AppBundle, true);
    record->Add("b", std::make_shared<VoInt>(2), VS::AppBundle, true);
    std::vector<std::string> seen;
    EXPECT_TRUE(record->IterateValues([&](VoValue* child) {
        record->Remove(child->Key());
        // Held by the walk for the visit, though the record let it go.
        EXPECT_EQ(child->Container(), nullptr);
        seen.push_back(child->Key());
        return true;
    }));
    EXPECT_EQ(seen, std::vector<std::string>{"a"});
    EXPECT_EQ(record->Count(), 1);
}

}  // namespace

// An amount that counts its resets.
class CountedAmount : public VoInt {
public:
    explicit CountedAmount(int* resets) : VoInt(1, VoValidityChecks::Positive), _resets(resets) {}
    void SetToDefault(VoValueSource source) override {
        ++*_resets;
        VoInt::SetToDefault(source);
    }

private:
    int* _resets;
};

// {"Amount": -1, "Rewards": [{"Amount": -1, "Rewards": [...]}]}, depth records deep.
std::shared_ptr<VoDictionary<>> InvalidChain(int depth, int* resets, std::vector<std::shared_ptr<VoInt>>& amounts) {
    std::shared_ptr<VoDictionary<>> inner;
    for (int level = 0; level < depth; ++level) {
        auto record = std::make_shared<VoDictionary<>>();
        auto amount = std::make_shared<CountedAmount>(resets);
        amount->SetValue(-1);
        amounts.push_back(amount);
        record->Add("Amount", amount, VS::AppBundle, true);
        auto rewards = std::make_shared<VoList<>>();
        if (inner) rewards->AddChild(inner, VS::AppBundle);
        record->Add("Rewards", rewards, VS::AppBundle, true);
        inner = record;
    }
    return inner;
}

// Fixing validates each container after its children and conforms its
// subtree, while the statuses read by the conform stay those of the last
// validation: a fixed value below still reads invalid. Each value is reset
// once for each container above it, not once for each path of nested walks.
TEST(VoContainerOpsTest, FixResetsANestedValueOncePerContainerAboveIt) {
    EditorScope editor(true);
    for (int depth : {1, 2, 10}) {
        SCOPED_TRACE(depth);
        int resets = 0;
        std::vector<std::shared_ptr<VoInt>> amounts;
        auto root = InvalidChain(depth, &resets, amounts);
        resets = 0;
        root->Validate(VoValidationMode::Fix, true);
        for (const auto& amount : amounts) {
            EXPECT_EQ(amount->Value(), 1);
            EXPECT_EQ(amount->Source(), VS::UnsavedChanges);
        }
        // The amount at level k (the root's is at 1) is reset by its own
        // validation and by its record's, and then by each list and record
        // above: 2k in all.
        EXPECT_EQ(resets, depth * (depth + 1));
        root->Validate(VoValidationMode::Silent, true);
        EXPECT_TRUE(root->IsValid());
    }
}

// A message with children lists every invalid value under each invalid
// container above it, so its text doubles with each level; it stops at a
// bound and says so, and the next message has the whole room again.
TEST(VoContainerOpsTest, ChildMessagesOfDeepInvalidValuesStopAtTheirBound) {
    EditorScope editor(true);
    int resets = 0;
    std::vector<std::shared_ptr<VoInt>> amounts;
    auto shallow = InvalidChain(2, &resets, amounts);
    shallow->Validate(VoValidationMode::Silent, true);
    const std::string full = shallow->GetValidationMessage(true);
    EXPECT_EQ(full.find("left out"), std::string::npos);
    EXPECT_NE(full.find("\nchild is invalid: key=Rewards.[0].Amount; reason=-1 < 0"), std::string::npos);

    auto deep = InvalidChain(14, &resets, amounts);
    deep->Validate(VoValidationMode::Silent, true);
    const std::string first = deep->GetValidationMessage(true);
    EXPECT_LE(first.size(), std::size_t{66 * 1024});
    EXPECT_TRUE(first.ends_with("\n(further invalid values left out)"));
    EXPECT_TRUE(first.starts_with(deep->GetValidationMessage(false) +
                                  "\nchild is invalid: key=Amount; reason=-1 < 0\nchild is invalid: key=Rewards;"));
    EXPECT_EQ(deep->GetValidationMessage(true), first);
    EXPECT_EQ(shallow->GetValidationMessage(true), full);
}
