/*
 * Steps asynchronous load operations by hand and checks when their progress, done flag and
 * callbacks change. Loading fills progress up to a held mark of 0.9; completion, which brings it
 * to 1, also needs activation to be allowed. Time moves through FrameDriver::RunFrame, so a test
 * decides what happens between two frames, and frames with a delta of zero count too.
 */
#include "EngineTestSupport.h"
#include "platform/engine/AsyncOperation.h"

namespace {

using namespace enginetest;
using platform::AsyncOperation;
using platform::FrameDriver;

using AsyncOperationTest = EngineTest;

TEST_F(AsyncOperationTest, FrameOperationReportsProgressAndCompletes) {
    // The 0.9 below the held mark is spread evenly over the frames: 0.9 / 3 gives 0.3, then 0.6.
    // The third frame ends loading and, with activation allowed, completes the operation in that
    // same frame.
    auto operation = AsyncOperation::CreateForFrames(3);
    int completions = 0;
    operation->AddCompletedCallback([&](AsyncOperation& op) {
        ++completions;
        EXPECT_TRUE(op.IsDone());
        EXPECT_EQ(op.GetProgress(), 1.0f);
    });
    EXPECT_EQ(operation->GetProgress(), 0.0f);
    FrameDriver::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.3f);
    FrameDriver::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.6f);
    EXPECT_FALSE(operation->IsDone());
    FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(completions, 1);
    FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(completions, 1);

    // A callback added after completion runs at once.
    operation->AddCompletedCallback([&](AsyncOperation&) { ++completions; });
    EXPECT_EQ(completions, 2);
}

TEST_F(AsyncOperationTest, HeldActivationStopsAtPointNine) {
    auto operation = AsyncOperation::CreateForFrames(2);
    operation->SetAllowSceneActivation(false);
    bool completed = false;
    operation->AddCompletedCallback([&](AsyncOperation&) { completed = true; });
    // Loading needs two of these five frames; the other three show that progress stays put while
    // activation is held.
    for (int i = 0; i < 5; ++i) FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(operation->GetProgress(), AsyncOperation::HeldProgress);
    EXPECT_GE(operation->GetProgress(), 0.9f);
    EXPECT_TRUE(operation->IsLoaded());
    EXPECT_FALSE(operation->IsDone());
    EXPECT_FALSE(completed);

    // Allowed: completes at the next frame, not inside the setter.
    operation->SetAllowSceneActivation(true);
    EXPECT_FALSE(operation->IsDone());
    FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(completed);
}

TEST_F(AsyncOperationTest, ManualOperationCompletesOnExplicitCall) {
    auto held = AsyncOperation::CreateManual();
    held->SetAllowSceneActivation(false);
    held->SetLoadingProgress(0.5f);
    // The loading share is scaled by 0.9, so 0.5 reads as 0.45.
    EXPECT_FLOAT_EQ(held->GetProgress(), 0.45f);
    held->SetLoadingProgress(1.0f);
    EXPECT_LT(held->GetProgress(), 0.9f);  // only finishing reaches the held mark
    FrameDriver::RunFrame(0.0f);
    EXPECT_FALSE(held->IsLoaded());
    held->FinishLoading();
    EXPECT_EQ(held->GetProgress(), 0.9f);
    EXPECT_FALSE(held->IsDone());
    held->SetAllowSceneActivation(true);
    FrameDriver::RunFrame(0.0f);
    EXPECT_TRUE(held->IsDone());

    auto direct = AsyncOperation::CreateManual();
    std::vector<int> order;
    direct->AddCompletedCallback([&](AsyncOperation&) { order.push_back(1); });
    direct->AddCompletedCallback([&](AsyncOperation&) { order.push_back(2); });
    direct->FinishLoading();  // activation allowed: done at once
    EXPECT_TRUE(direct->IsDone());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(AsyncOperationTest, OperationsCompleteWithoutHoldersAndResetDropsPendingOnes) {
    bool completed = false;
    // The returned pointer is gone when this statement ends, so something besides the caller must
    // keep the operation alive until its callback has run.
    AsyncOperation::CreateForFrames(0)->AddCompletedCallback([&](AsyncOperation&) { completed = true; });
    FrameDriver::RunFrame(0.0f);  // at least one frame
    EXPECT_TRUE(completed);

    // A weak pointer adds no owner, so it shows whether the engine itself still holds the
    // unfinished operation.
    std::weak_ptr<AsyncOperation> pending = AsyncOperation::CreateManual();
    EXPECT_FALSE(pending.expired());
    platform::World::Reset();
    EXPECT_TRUE(pending.expired());
}

}  // namespace
