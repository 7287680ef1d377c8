#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineLoopTestSupport.h"
#include "engine/core/debug/VoLoopTester.h"

namespace {

using looptest::EngineLoopTest;
using LoopType = VoLoopTester::LoopType;

class LoopTesterTest : public EngineLoopTest {
protected:
    // Set up on an inactive object so the fields are in place before its wake.
    std::shared_ptr<VoLoopTester> MakeTester(LoopType type, float delay = 1.0f) {
        object = MakeObject("Tester", false);
        label = object->AddComponent<VoUIText>();
        auto tester = object->AddComponent<VoLoopTester>();
        tester->Reset();
        tester->DelaySeconds = delay;
        tester->Type = type;
        object->SetActive(true);
        return tester;
    }

    // The frames in which the shown count changed.
    std::vector<int> FramesOfCounts(int frames, float dt) {
        std::vector<int> changes;
        std::string shown = label->GetText();
        for (int frame = 0; frame < frames; ++frame) {
            platform::FrameDriver::RunFrame(dt);
            if (label->GetText() != shown) {
                shown = label->GetText();
                changes.push_back(frame);
                EXPECT_EQ(shown, std::to_string(changes.size()));
            }
        }
        return changes;
    }

    std::shared_ptr<platform::SceneObject> object;
    std::shared_ptr<VoUIText> label;
};

class LoopTesterKindTest : public LoopTesterTest, public ::testing::WithParamInterface<LoopType> {};

TEST_P(LoopTesterKindTest, CountsOncePerSecondFromTheFirstStep) {
    auto tester = MakeTester(GetParam());
    EXPECT_TRUE(assertions.empty());
    EXPECT_EQ(tester->Counter(), 0);
    EXPECT_EQ(FramesOfCounts(12, 0.25f), (std::vector<int>{0, 4, 8}));
    EXPECT_EQ(label->GetText(), "3");
}

TEST_P(LoopTesterKindTest, LoopIsNamedAfterItsKind) {
    MakeTester(GetParam());
    const char* tags[] = {"SimpleLoopExample", "SwitchLoopExample", "CoroutineLoopExample"};
    VoLoopController* root = VoMasterLoopRunner::Instance().RootController(VoLoopPhase::Update);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->Count(), 1);
    EXPECT_EQ(root->Loops().First()->Name(), std::string("VoLoopTester->") + tags[static_cast<int>(GetParam())]);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LoopTesterKindTest,
                         ::testing::Values(LoopType::Update, LoopType::Switch, LoopType::Coroutine));

// Frames of 0.375 s: each wait's overshoot shortens the next, so the counts
// keep to whole seconds on average (3 counts every 3 s) instead of drifting
// to one per 1.125 s.
class LoopTesterCarryTest : public LoopTesterTest, public ::testing::WithParamInterface<LoopType> {};

TEST_P(LoopTesterCarryTest, OvershootCarriesIntoTheNextWait) {
    platform::Time::SetMaximumDeltaTime(1.0f);
    MakeTester(GetParam());
    EXPECT_EQ(FramesOfCounts(17, 0.375f), (std::vector<int>{0, 3, 6, 8, 11, 14, 16}));
}

// In the switch body the wait is followed by a case switch, so the overshoot
// is not handed to the next wait.
INSTANTIATE_TEST_SUITE_P(Kinds, LoopTesterCarryTest, ::testing::Values(LoopType::Update, LoopType::Coroutine));

TEST_F(LoopTesterTest, SwitchBodyDoesNotCarryOvershootAcrossCases) {
    platform::Time::SetMaximumDeltaTime(1.0f);
    MakeTester(LoopType::Switch);
    EXPECT_EQ(FramesOfCounts(17, 0.375f), (std::vector<int>{0, 3, 6, 9, 12, 15}));
}

TEST_F(LoopTesterTest, UnknownLoopTypeRaisesAtWakeAndStartsNoLoop) {
    auto tester = MakeTester(static_cast<LoopType>(3));
    ASSERT_EQ(engineExceptions.size(), 1u);
    EXPECT_NE(engineExceptions[0].find("Awake: Specified argument was out of the range"), std::string::npos);
    EXPECT_EQ(VoMasterLoopRunner::Instance().Count(), 0);
}

TEST_F(LoopTesterTest, ValidationChecksLabelAndDelayRange) {
    MakeTester(LoopType::Update, 5.0f);
    EXPECT_TRUE(assertions.empty());
    MakeTester(LoopType::Update, 5.5f);
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("Expected float"), std::string::npos);

    assertions.clear();
    auto bare = MakeObject("Bare", false);
    bare->AddComponent<VoLoopTester>();
    bare->SetActive(true);
    EXPECT_FALSE(assertions.empty());
}

}  // namespace
