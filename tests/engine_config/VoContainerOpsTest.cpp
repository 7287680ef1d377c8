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
