/*
 * Builds yield instructions through the VoYield factories and checks their kind, pooling and
 * linking, then how long each wait holds a loop. Chains are inspected through their Prev and Next
 * links. Timed waits run inside a VoLoopController: one StepLoops call runs the body at time zero,
 * and each Frame call then advances the clock and steps again. Waits on requests and animations
 * are mostly stepped by hand, where Step returns true while the wait goes on. Instructions made
 * outside a controller are released by the test itself, with Dispose for one link or DisposeChain
 * for a whole chain.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LoopTestSupport.h"
#include "engine/core/loops/VoYield.h"
#include "platform/engine/AsyncOperation.h"

namespace {

using YieldFactory = std::function<VoYieldInstruction*()>;

// One factory with what its instruction must report. The test calls make twice, so the factory has
// to work repeatedly and give the same kind each time.
struct KindCase {
    const char* name;
    YieldFactory make;
    const char* text;
    bool endsChain;
};

class YieldKindTest : public LoopFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(YieldKindTest, FactoryGivesKindWithItsTextAndPoolsItOnRelease) {
    const KindCase& kind = GetParam();
    VoYieldInstruction* instruction = kind.make();
    ASSERT_NE(instruction, nullptr);
    EXPECT_EQ(instruction->ToString(), kind.text);
    EXPECT_EQ(instruction->EndsChain(), kind.endsChain);
    EXPECT_FALSE(instruction->IsInPool());
    // Dispose hands the instruction back to its pool but leaves the object readable, so IsInPool
    // can still be asked through the old pointer.
    instruction->Dispose();
    EXPECT_TRUE(instruction->IsInPool());
    instruction->Dispose();  // a second release is ignored
    EXPECT_TRUE(instruction->IsInPool());
    // The next instruction of that kind is the pooled one.
    VoYieldInstruction* again = kind.make();
    // Pointer equality shows reuse. If the second release above had pooled the object twice, two
    // later callers could be given the same instruction.
    EXPECT_EQ(again, instruction);
    VoYieldInstruction::DisposeChain(again);
}

// The type's name matters: the request warning is expected to contain it. The state is a public
// field so that a test can move the request on while a wait holds it.
struct NotStartedRequest : IVoServerRequest {
    VoServerRequestState state = VoServerRequestState::NotStarted;
    VoServerRequestState GetState() const override { return state; }
};

// The text can differ from the factory's name. A wait of zero or negative length becomes
// ContinueImmediately, so WaitForSeconds(0) and WaitForFrames(0) give no timed instruction at all,
// while an empty request list still gives a WaitForRequests. Only Stop, Restart and SwitchCase
// report that they end a chain.
INSTANTIATE_TEST_SUITE_P(
    Kinds, YieldKindTest,
    ::testing::Values(
        KindCase{"Continue", [] { return VoYield::Continue(); }, "Continue", false},
        KindCase{"ContinueImmediately", [] { return VoYield::ContinueImmediately(); }, "ContinueImmediately", false},
        KindCase{"Stop", [] { return VoYield::Stop(); }, "Stop", true},
        KindCase{"Restart", [] { return VoYield::Restart(); }, "Restart", true},
        KindCase{"SwitchCase", [] { return VoYield::SwitchCase(3); }, "SwitchCase", true},
        KindCase{"Seconds", [] { return VoYield::WaitForSeconds(1.0f); }, "WaitForSeconds", false},
        KindCase{"SecondsUnscaled", [] { return VoYield::WaitForSecondsUnscaled(1.0f); }, "WaitForSecondsUnscaled",
                 false},
        KindCase{"ZeroSeconds", [] { return VoYield::WaitForSeconds(0.0f); }, "ContinueImmediately", false},
        KindCase{"NegativeSeconds", [] { return VoYield::WaitForSecondsUnscaled(-2.0f); }, "ContinueImmediately",
                 false},
        KindCase{"Frames", [] { return VoYield::WaitForFrames(2); }, "WaitForFrames", false},
        KindCase{"ZeroFrames", [] { return VoYield::WaitForFrames(0); }, "ContinueImmediately", false},
        KindCase{
            "ChildLoop",
            [] { return VoYield::WaitForLoop(VoUpdateLoop([]() -> VoYieldInstruction* { return nullptr; }), "c"); },
            "StartLoop", false},
        KindCase{"Replace", [] { return VoYield::StopAndReplace(VoUpdateLoop([] { return VoYield::Continue(); })); },
                 "ReplaceLoop", false},
        KindCase{"Request",
                 [] {
                     auto request = std::make_shared<NotStartedRequest>();
                     // Moved on before the wait is made, because building a wait on a request that
                     // is still NotStarted logs a warning.
                     request->state = VoServerRequestState::InProgress;
                     return VoYield::WaitForRequest(request);
                 },
                 "WaitForRequest", false},
        KindCase{"Requests", [] { return VoYield::WaitForRequests({}); }, "WaitForRequests", false},
        KindCase{"Async", [] { return VoYield::WaitForAsyncOperation(platform::AsyncOperation::CreateManual()); },
                 "WaitForAssetBundleLoad", false}),
    [](const auto& info) { return std::string(info.param.name); });

class YieldChainTest : public LoopFixture {};

TEST_F(YieldChainTest, PlusLinksInOrderAndReturnsTheLastLink) {
    VoYieldInstruction* a = VoYield::Continue();
    VoYieldInstruction* b = VoYield::WaitForFrames(1);
    VoYieldInstruction* c = VoYield::Stop();
    // C++ allows no overloaded + on two raw pointers, so the first operand is wrapped in a
    // VoYieldRef. The rest of the sum then has a class type on its left.
    VoYieldInstruction* last = VoYieldRef<>(a) + b + c;
    EXPECT_EQ(last, c);
    // The sum hands back its last link, so Peek has to walk the Prev links to reach the first one.
    EXPECT_EQ(VoYieldInstruction::Peek(last), a);
    EXPECT_EQ(a->Next, b);
    EXPECT_EQ(b->Next, c);
    EXPECT_EQ(c->Prev, b);
    // Disposing from the middle link must release the links on both sides of it, not just those
    // that follow.
    VoYieldInstruction::DisposeChain(b);
    EXPECT_TRUE(a->IsInPool() && b->IsInPool() && c->IsInPool());
}

TEST_F(YieldChainTest, RightGroupedChainKeepsEveryLink) {
    VoYieldInstruction* a = VoYield::Continue();
    VoYieldInstruction* b = VoYield::WaitForFrames(1);
    VoYieldInstruction* c = VoYield::Stop();
    // The right operand arrives as c, the last link of b and c. Joining must therefore go back to
    // b before linking; tying a straight to c would drop b from the chain.
    VoYieldInstruction* last = VoYieldRef<>(a) + (VoYieldRef<>(b) + c);
    EXPECT_EQ(last, c);
    EXPECT_EQ(a->Next, b);
    EXPECT_EQ(b->Prev, a);
    EXPECT_EQ(b->Next, c);
    VoYieldInstruction::DisposeChain(last);
}

// Adding a link of the chain itself changes no link and hands back the right side.
TEST_F(YieldChainTest, PlusWithinOneChainLeavesItAsItIs) {
    VoYieldInstruction* a = VoYield::Continue();
    VoYieldInstruction* b = VoYield::WaitForFrames(1);
    VoYieldInstruction* c = VoYield::WaitForFrames(2);
    VoYieldInstruction* last = VoYieldRef<>(a) + b + c;
    // Each pair would damage the chain if it were linked blindly: {c, a} would close it into a
    // ring, {a, c} would cut b out, and {c, c} would make c its own neighbour.
    const std::pair<VoYieldInstruction*, VoYieldInstruction*> cases[] = {{c, c}, {c, a}, {a, c}, {b, a}, {a, b}};
    for (const auto& [left, right] : cases) {
        EXPECT_EQ(VoChainInstructions(left, right), right);
        EXPECT_EQ(a->Prev, nullptr);
        EXPECT_EQ(a->Next, b);
        EXPECT_EQ(b->Next, c);
        EXPECT_EQ(c->Prev, b);
        EXPECT_EQ(c->Next, nullptr);
    }
    // Such a sum is accepted silently, unlike a link added behind Stop, which reports an
    // assertion.
    EXPECT_TRUE(assertions.empty());
    VoYieldInstruction::DisposeChain(last);
}

TEST_F(YieldChainTest, LinkAfterChainEndAssertsButIsMade) {
    VoYieldInstruction* stop = VoYield::Stop();
    VoYieldInstruction* more = VoYield::Continue();
    VoYieldInstruction* last = VoYieldRef<>(stop) + more;
    // The assertion only reports the mistake. The link is made all the same, so the one
    // DisposeChain call below reaches both instructions.
    EXPECT_EQ(stop->Next, more);
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("Yield Instruction type Stop cannot have another yield instruction added to it.  It "
                                 "can only be the last instruction in a yield chain."),
              std::string::npos);
    VoYieldInstruction::DisposeChain(last);
}

TEST_F(YieldChainTest, OnlyContinueImmediatelyIsDecidedFromTheFirstLink) {
    VoYieldInstruction* both = VoYield::ContinueImmediately() + VoYield::ContinueImmediately();
    EXPECT_TRUE(VoYieldInstruction::IsOnlyContinueImmediately(both));
    // `+` hands back the last link; a wait in front of it must still count.
    VoYieldInstruction* waitFirst = VoYield::Continue() + VoYield::ContinueImmediately();
    // Judging by the returned link alone would give true here, and the Continue in front of it
    // would be skipped.
    EXPECT_FALSE(VoYieldInstruction::IsOnlyContinueImmediately(waitFirst));
    EXPECT_FALSE(VoYieldInstruction::IsOnlyContinueImmediately(nullptr));
    VoYieldInstruction::DisposeChain(both);
    VoYieldInstruction::DisposeChain(waitFirst);
}

TEST_F(YieldChainTest, ReplaceAndDisposeTakesOverNeighbours) {
    VoYieldInstruction* a = VoYield::Continue();
    VoYieldInstruction* b = VoYield::SwitchCase(2);
    VoYieldInstruction* c = VoYield::Continue();
    // The sum's result is dropped because a, b and c are still held by pointer. SwitchCase counts
    // as a chain end, yet c has to be linked behind it so that b has a neighbour on both sides.
    VoYieldRef<>(a) + b + c;
    // The replacement must take over both directions: a and c point to it afterwards, and b goes
    // back to its pool without taking the rest of the chain along.
    VoYieldInstruction* replacement = b->ReplaceAndDispose(VoYield::ContinueImmediately());
    EXPECT_TRUE(b->IsInPool());
    EXPECT_EQ(a->Next, replacement);
    EXPECT_EQ(replacement->Prev, a);
    EXPECT_EQ(replacement->Next, c);
    EXPECT_EQ(c->Prev, replacement);
    VoYieldInstruction::DisposeChain(c);
}

// ---- timed waits, stepped through a loop ----

class TimedWaitTest : public LoopFixture {
protected:
    // Frame times at which the body ran, given a body factory.
    std::vector<double> RunTimes(const std::function<VoYieldInstruction*()>& body, float dt, int frames) {
        std::vector<double> times;
        double now = 0.0;
        VoLoopController controller("Timed", false);
        controller.AddLoop(VoUpdateLoop([&] {
                               times.push_back(now);
                               return body();
                           }),
                           "Timed");
        // This step runs the body at time zero, before any frame has passed, which is why each
        // expected list starts with 0.0.
        controller.StepLoops();
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the loop steps, so the body sees the time at the end of the
            // frame. The steps used here, such as 0.375 and 0.25, are exact in binary, which lets
            // the tests compare times with plain equality.
            now += dt;
            Frame(controller, dt);
        }
        return times;
    }
};

TEST_F(TimedWaitTest, OvershootCarriesIntoTheNextWait) {
    // The first wait ends at 0.75, which is 0.25 too late. The second starts with that 0.25 and
    // ends after one frame, at 1.125, with 0.125 over. The third ends exactly at 1.5, so nothing
    // is carried and the next one needs two frames again, up to 2.25.
    auto times = RunTimes([] { return VoYield::WaitForSeconds(0.5f); }, 0.375f, 8);
    EXPECT_EQ(times, (std::vector<double>{0.0, 0.75, 1.125, 1.5, 2.25, 2.625, 3.0}));
}

// A frame longer than the wait: the body runs as often as the frame's time
// holds waits, and the step ends. The body stops after a bound, so that a
// step that never ends fails here instead of hanging.
struct LongFrameCase {
    const char* name;
    float wait;
    float dt;
    std::vector<double> times;
};

class LongFrameTest : public TimedWaitTest, public ::testing::WithParamInterface<LongFrameCase> {};

// With a wait of 0.5 and frames of 0.75, the first frame leaves 0.25 over. The second brings the
// total to 1.0, which holds two waits, so the body runs twice at 1.5. Nothing is then left, and
// the third frame gives a single run at 2.25.
TEST_P(LongFrameTest, OvershootIsChargedOnce) {
    const LongFrameCase& c = GetParam();
    int runs = 0;
    auto times = RunTimes(
        [&]() -> VoYieldInstruction* {
            // The bound of 40 lies well above the 13 runs of the longest expected list, so it
            // changes no correct result.
            return ++runs > 40 ? VoYield::Stop().Get() : VoYield::WaitForSeconds(c.wait).Get();
        },
        c.dt, 3);
    EXPECT_EQ(times, c.times);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, LongFrameTest,
    ::testing::Values(LongFrameCase{"TwiceTheWait", 0.5f, 1.0f, {0.0, 1.0, 1.0, 2.0, 2.0, 3.0, 3.0}},
                      LongFrameCase{"FourTimesTheWait",
                                    0.25f,
                                    1.0f,
                                    {0.0, 1.0, 1.0, 1.0, 1.0, 2.0, 2.0, 2.0, 2.0, 3.0, 3.0, 3.0, 3.0}},
                      LongFrameCase{"AsLongAsTheWait", 0.5f, 0.5f, {0.0, 0.5, 1.0, 1.5}},
                      LongFrameCase{"OneAndAHalfWaits", 0.5f, 0.75f, {0.0, 0.75, 1.5, 1.5, 2.25}}),
    [](const auto& info) { return std::string(info.param.name); });

// Expected frames follow from a one second wait at 0.25 per frame: four frames at normal scale,
// eight at half scale and two at double scale. The unscaled wait takes four whatever the scale is.
struct ScaleCase {
    const char* name;
    bool scaled;
    float timeScale;
    int frameOfSecondRun;  // the body first runs at frame 0
};

class SecondsScaleTest : public TimedWaitTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(SecondsScaleTest, WaitCountsItsOwnClock) {
    const ScaleCase& c = GetParam();
    platform::Time::SetTimeScale(c.timeScale);
    int frame = 0;
    std::vector<int> runs;
    VoLoopController controller("Scale", false);
    controller.AddLoop(VoUpdateLoop([&]() -> VoYieldInstruction* {
                           runs.push_back(frame);
                           return c.scaled ? VoYield::WaitForSeconds(1.0f) : VoYield::WaitForSecondsUnscaled(1.0f);
                       }),
                       "Scale");
    controller.StepLoops();
    // The loop variable is the one the body captures, so each run records the number of the frame
    // being stepped. Ten frames leave room for the slowest case, which needs eight.
    for (frame = 1; frame <= 10; ++frame) Frame(controller, 0.25f);
    // A fatal check, because the next line reads the second entry and would run past the end of
    // the vector if the wait never ended.
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs[1], c.frameOfSecondRun);
}

INSTANTIATE_TEST_SUITE_P(Clocks, SecondsScaleTest,
                         ::testing::Values(ScaleCase{"ScaledNormal", true, 1.0f, 4},
                                           ScaleCase{"ScaledHalf", true, 0.5f, 8},
                                           ScaleCase{"UnscaledHalf", false, 0.5f, 4},
                                           ScaleCase{"UnscaledDouble", false, 2.0f, 4},
                                           ScaleCase{"ScaledDouble", true, 2.0f, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimedWaitTest, FixedUpdatePhaseCountsTheFixedStep) {
    platform::Time::SetFixedDeltaTime(0.02f);
    // The phase decides which clock the wait reads. In FixedUpdate it adds 0.02 for each step and
    // ignores the 0.3 passed to Frame, so four steps count only 0.08 of the 0.1 needed.
    VoMasterLoopPhase::Set(VoLoopPhase::FixedUpdate);
    int runs = 0;
    VoLoopController controller("Fixed", false);
    controller.AddLoop(VoUpdateLoop([&]() -> VoYieldInstruction* {
                           ++runs;
                           return VoYield::WaitForSeconds(0.1f);
                       }),
                       "Fixed");
    controller.StepLoops();
    // A long frame time would end the wait at once; the fixed step takes five steps.
    for (int i = 0; i < 4; ++i) Frame(controller, 0.3f);
    EXPECT_EQ(runs, 1);
    Frame(controller, 0.3f);
    EXPECT_EQ(runs, 2);
}

TEST_F(TimedWaitTest, WaitThenStopEndsTheLoopWhenTheSecondHasPassed) {
    int runs = 0;
    VoLoopController controller("Stop", false);
    // The handle lets the test ask about the loop after it has ended.
    VoLoopHandlePtr handle(controller
                               .AddLoop(VoUpdateLoop([&] {
                                            ++runs;
                                            return VoYield::WaitForSeconds(1.0f) + VoYield::Stop();
                                        }),
                                        "Stop")
                               .CreateHandle());
    controller.StepLoops();
    Frame(controller, 0.5f);
    EXPECT_FALSE(handle->Stopped());
    Frame(controller, 0.5f);
    EXPECT_TRUE(handle->Stopped());
    // Stop is a link of the same chain, so it takes effect as soon as the wait is over, without a
    // second run of the body.
    EXPECT_EQ(runs, 1);
}

TEST_F(TimedWaitTest, ChainedWaitsShareTheOvershoot) {
    // 0.3 + 0.3 seconds at 0.25 per frame: the first ends at 0.5 (0.2 over),
    // the second then needs only 0.1 more and ends at 0.75.
    auto times = RunTimes([] { return VoYield::WaitForSeconds(0.3f) + VoYield::WaitForSeconds(0.3f); }, 0.25f, 3);
    // The end of the first wait at 0.5 is missing from the list because the body runs again only
    // once the whole chain is done.
    EXPECT_EQ(times, (std::vector<double>{0.0, 0.75}));
}

TEST_F(TimedWaitTest, FramesWaitGoesOnInTheNextFrame) {
    std::vector<int> frames;
    VoLoopController controller("Frames", false);
    controller.AddLoop(VoUpdateLoop([&] {
                           frames.push_back(platform::Time::GetFrameCount());
                           return VoYield::WaitForFrames(1);
                       }),
                       "Frames");
    controller.StepLoops();
    // The wait goes by the frame count and not by the number of steps, so stepping twice within
    // frame 0 must not run the body again. Otherwise the list would begin with two zeros.
    controller.StepLoops();  // same frame: still waiting
    Frame(controller, 0.1f);
    Frame(controller, 0.1f);
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2}));
}

// ---- waits on other things ----

class ExternalWaitTest : public LoopFixture {};

TEST_F(ExternalWaitTest, RequestWaitsWarnForUnstartedRequestsAndWaitUntilFinished) {
    auto first = std::make_shared<NotStartedRequest>();
    auto second = std::make_shared<NotStartedRequest>();
    second->state = VoServerRequestState::InProgress;
    VoYieldInstruction* one = VoYield::WaitForRequest(first);
    VoYieldInstruction* all = VoYield::WaitForRequests({first, second, nullptr});
    // Both warnings concern the first request, once for each wait built on it. The second is
    // already in progress and gives none.
    EXPECT_EQ(LogCount("Waiting for a server request that has not been started: "), 2);
    EXPECT_NE(LogLines().front().find("NotStartedRequest"), std::string::npos);
    EXPECT_EQ(assertions.size(), 1u);  // the null element
    EXPECT_TRUE(one->Step(false));
    first->state = VoServerRequestState::Finished;
    EXPECT_FALSE(one->Step(false));
    // The wait on several requests goes on until the last one has finished. The null element was
    // reported when the wait was built and does not hold it up.
    EXPECT_TRUE(all->Step(false));
    second->state = VoServerRequestState::Finished;
    EXPECT_FALSE(all->Step(false));
    one->Dispose();
    all->Dispose();
}

struct FakePlayable : IVoPlayableAnimation {
    bool valid = true, infinite = false, atEnd = false;
    VoPlayState state = VoPlayState::Playing;
    bool IsValid() const override { return valid; }
    bool IsInfiniteRepeating() const override { return infinite; }
    VoPlayState GetPlayState() const override { return state; }
    bool IsAtEnd() const override { return atEnd; }
};

// Fields of the fake animation and the answer expected from Step, where true means the wait goes
// on.
struct PlayableCase {
    const char* name;
    bool valid, infinite, atEnd;
    VoPlayState state;
    bool waits;
};

class PlayableWaitTest : public LoopFixture, public ::testing::WithParamInterface<PlayableCase> {};

TEST_P(PlayableWaitTest, Answers) {
    const PlayableCase& c = GetParam();
    auto animation = std::make_shared<FakePlayable>();
    animation->valid = c.valid;
    animation->infinite = c.infinite;
    animation->atEnd = c.atEnd;
    animation->state = c.state;
    VoYieldInstruction* wait = VoYield::WaitForAnimation(animation);
    EXPECT_EQ(wait->ToString(), "WaitForPlayableAnimation");
    // The answer must be the same on the first step and on later ones, unlike the animator wait,
    // which does not ask on its first step.
    EXPECT_EQ(wait->Step(true), c.waits);
    EXPECT_EQ(wait->Step(false), c.waits);
    wait->Dispose();
}

// The cases fix which answer wins. Invalid ends the wait even though the animation claims to
// repeat forever, and endless repetition keeps it waiting even when paused and at its end. Without
// either, the wait lasts only while the animation is playing and not yet at its end.
INSTANTIATE_TEST_SUITE_P(States, PlayableWaitTest,
                         ::testing::Values(PlayableCase{"Invalid", false, true, false, VoPlayState::Playing, false},
                                           PlayableCase{"InfiniteEvenWhenPaused", true, true, true, VoPlayState::Paused,
                                                        true},
                                           PlayableCase{"Paused", true, false, false, VoPlayState::Paused, false},
                                           PlayableCase{"Playing", true, false, false, VoPlayState::Playing, true},
                                           PlayableCase{"AtEnd", true, false, true, VoPlayState::Playing, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FakeAnimator : IVoAnimator {
    // Mutable because the query is const but has to record what it was asked.
    mutable std::vector<std::pair<int32_t, int32_t>> asked;
    bool finished = false;
    bool IsStateFinished(int32_t stateHash, int32_t layerIndex) const override {
        asked.emplace_back(stateHash, layerIndex);
        return finished;
    }
};

TEST_F(ExternalWaitTest, AnimatorWaitAsksLayerZeroAfterTheFirstStep) {
    auto animator = std::make_shared<FakeAnimator>();
    animator->finished = true;
    VoYieldInstruction* wait = VoYield::WaitForAnimation(77, animator);
    // The animator already reports finished, yet the first step waits without asking it. The next
    // step asks once, for state 77 on layer 0, and ends.
    EXPECT_TRUE(wait->Step(true));
    EXPECT_TRUE(animator->asked.empty());
    EXPECT_FALSE(wait->Step(false));
    EXPECT_EQ(animator->asked, (std::vector<std::pair<int32_t, int32_t>>{{77, 0}}));
    wait->Dispose();
}

TEST_F(ExternalWaitTest, AsyncWaitCallsItsCallbackOnceWhenFinished) {
    auto operation = platform::AsyncOperation::CreateManual();
    int calls = 0;
    int runs = 0;
    VoLoopController controller("Async", false);
    controller.AddLoop(VoUpdateLoop([&]() -> VoYieldInstruction* {
                           // The counter is read before it is raised: the first run sees 0 and
                           // starts the wait, the second sees 1 and stops the loop.
                           if (runs++ > 0) return VoYield::Stop();
                           return VoYield::WaitForAsyncOperation(operation, [&] { ++calls; });
                       }),
                       "Async");
    controller.StepLoops();
    Frame(controller, 0.1f);
    EXPECT_EQ(runs, 1);
    operation->FinishLoading();
    ASSERT_TRUE(operation->IsDone());
    // Finishing the operation does not resume the loop by itself. This frame's step notices it,
    // calls the callback and runs the body again; the extra frame below shows that the callback is
    // not repeated.
    Frame(controller, 0.1f);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(calls, 1);
    Frame(controller, 0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(ExternalWaitTest, LoopWaitEndsWhenTheLoopPausesAndCreatorHandleStopsIt) {
    VoLoopController controller("Outer", false);
    // The waited loop lives in a controller of its own, so it is stepped apart from the loop that
    // waits for it.
    VoLoopController other("Other", false);
    int waiterRuns = 0;
    auto creator = other.AddLoop(VoUpdateLoop([] { return VoYield::Continue(); }), "Waited");
    VoLoopNode* waited = creator.Loop;
    controller.AddLoop(VoUpdateLoop([&]() -> VoYieldInstruction* {
                           if (waiterRuns++ > 0) return VoYield::Stop();
                           return VoYield::WaitForLoop(creator);
                       }),
                       "Waiter");
    controller.StepLoops();
    other.StepLoops();
    Frame(controller, 0.1f);
    EXPECT_EQ(waiterRuns, 1);
    // Pausing is enough to end the wait, although the loop has not stopped.
    waited->SetPaused(true);
    Frame(controller, 0.1f);
    EXPECT_EQ(waiterRuns, 2);
    // The wait released its handle, which stopped the paused loop.
    EXPECT_TRUE(waited->StoppedSelf());
    EXPECT_FALSE(waited->HasHandle());
    // The raw node pointer is last read before this step, which takes the stopped loop out of its
    // controller and brings the count to zero.
    other.StepLoops();
    EXPECT_EQ(other.Count(), 0);
}

TEST_F(ExternalWaitTest, ChildLoopStopsWithItsParentAndReusedInstructionWaitsOnlyForItsOwn) {
    VoLoopController controller("Parent", false);
    int childRuns = 0;
    VoYield::VoRunChildLoop* child = nullptr;
    VoLoopHandlePtr parent(controller
                               .AddLoop(VoUpdateLoop([&]() -> VoYieldInstruction* {
                                            child = VoYield::WaitForLoop(VoUpdateLoop([&] {
                                                                             ++childRuns;
                                                                             return VoYield::Continue();
                                                                         }),
                                                                         "Child", true);
                                            return child;
                                        }),
                                        "Parent")
                               .CreateHandle());
    controller.StepLoops();
    EXPECT_EQ(childRuns, 1);  // stepped once before the factory returned, not again
    Frame(controller, 0.1f);
    // The child has no step call of its own here: stepping the parent's controller steps the
    // waiting child along with it.
    EXPECT_EQ(childRuns, 2);
    EXPECT_EQ(controller.WaitingChildLoop(), child);
    // Stopping the parent while it waits must also end the child: its instruction returns to the
    // pool and its inner controller is left empty.
    parent->Stop();
    Frame(controller, 0.1f);
    parent.reset();
    controller.StepLoops();
    EXPECT_TRUE(child->IsInPool());
    EXPECT_EQ(child->Controller().Count(), 0);

    // The same pooled instance, with a loop that ends at once.
    auto reused = VoYield::WaitForLoop(VoUpdateLoop([]() -> VoYieldInstruction* { return nullptr; }), "Short");
    // Getting the same object back is what makes the next check meaningful, since anything left
    // over from the old child would still be in its controller.
    EXPECT_EQ(reused.Get(), child);
    // The new loop returned null on its first run, so there is nothing to wait for.
    EXPECT_FALSE(reused->Step(true));
    reused->Dispose();
    // Still 2, so neither stopping the parent nor reusing the instruction ran the old child again.
    EXPECT_EQ(childRuns, 2);
}

}  // namespace
