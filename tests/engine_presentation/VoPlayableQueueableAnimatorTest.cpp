// The queueable animator: queued animations with their sounds, direct starts
// that empty the queue, and no-op clips as waits.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoOneShotTracks.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/AudioLog.h"

using animtest::AnimationTest;
using animtest::PoseClip;
using animtest::TakeJournal;
using animtest::TestQueueAnimator;
using Lines = std::vector<std::string>;

namespace {

VoPlayableAnimationData Data(std::shared_ptr<platform::EngineObject> animation) { return {std::move(animation), {}}; }

std::shared_ptr<VoNoopClip> Noop(double length) {
    auto clip = std::make_shared<VoNoopClip>();
    clip->SetDefaultDuration(length);
    return clip;
}

class QueueableAnimatorTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        StartManager();
        animator = MakeAnimator<TestQueueAnimator>({{"A", Data(PoseClip("a", 0.25f))},
                                                    {"B", Data(PoseClip("b", 0.25f))},
                                                    {"C", Data(PoseClip("c", 0.25f))},
                                                    {"Wait", Data(Noop(0.4))},
                                                    {"Zero", Data(Noop(0.0))}});
        since = platform::Time::GetFrameCount();
    }
    VoPlayableAnimation Get(const char* name) { return animator->GetAnimation(VoAnimator::StringToHash(name)); }
    Lines Sounds() { return Played(since); }

    std::shared_ptr<TestQueueAnimator> animator;
    int since = 0;
};

}  // namespace

TEST_F(QueueableAnimatorTest, QueuedAnimationsStartOneAfterAnotherWithTheirSounds) {
    animator->QueueAnimation(Get("A"), Sound("a"));
    animator->QueueAnimation(Get("B"), Sound("b"));
    animator->QueueAnimation(Get("C"), Sound("c"));
    EXPECT_EQ(animator->GetCurrentAnimationName(), "A");
    EXPECT_FLOAT_EQ(X(animator), 0.0f);
    EXPECT_TRUE(animator->HasQueuedAnimation("B"));
    EXPECT_FALSE(animator->HasQueuedAnimation("b"));  // names compare exactly
    EXPECT_TRUE(animator->HasQueuedAnimation(Get("C")));
    Frames(8);
    // Each sound plays as its animation starts: A at once, B and C in the steps their predecessors end.
    EXPECT_EQ(Sounds(), (Lines{"start a +0", "start b +1", "start c +3"}));
    EXPECT_EQ(TakeJournal(), (Lines{"stopped A false", "ended A false", "stopped B false", "ended B false",
                                    "stopped C false", "ended C false"}));
    EXPECT_FALSE(animator->IsAnimating());
    EXPECT_EQ(animator->QueuedAnimationCount(), 0);
}

TEST_F(QueueableAnimatorTest, InZeroLengthModeEachClipAndNoopLengthTakesOneStepAndDelaysStay) {
    platform::AnimationClock::SetZeroLength(true);
    animator->QueueAnimation(Get("A"), Sound("a"));
    animator->QueueAnimation(Get("B"), Sound("b"));
    animator->QueueAnimation(Get("C"), Sound("c"));
    // Each clip ends in the first step it is updated in; the next one starts
    // there and is updated from the next frame on.
    Frames(3);
    EXPECT_EQ(Sounds(), (Lines{"start a +0", "start b +0", "start c +1"}));
    EXPECT_FLOAT_EQ(X(animator), 0.25f);  // each ends at its end
    EXPECT_FALSE(animator->IsAnimating());

    // A fake play waits out its delay, in game time, and nothing of its length.
    VoYieldInstruction* wait = animator->StartAnimation("Wait", 0.25f, false);
    auto* seconds = dynamic_cast<VoYield::VoWaitForSeconds*>(wait);
    ASSERT_NE(seconds, nullptr);
    EXPECT_FLOAT_EQ(seconds->Seconds, 0.25f);
    wait->Dispose();
    wait = animator->StartAnimation("Wait", 0.0f, false);
    seconds = dynamic_cast<VoYield::VoWaitForSeconds*>(wait);
    EXPECT_TRUE(seconds == nullptr || !(seconds->Seconds > 0.0f));
    wait->Dispose();
}

TEST_F(QueueableAnimatorTest, ADirectStartEmptiesTheQueueFirst) {
    animator->QueueAnimation(Get("A"), nullptr);
    animator->QueueAnimation(Get("B"), Sound("b"));
    Start(*animator, "C");
    EXPECT_EQ(TakeJournal(), (Lines{"stopped A true", "ended A true"}));
    EXPECT_EQ(animator->QueuedAnimationCount(), 0);
    EXPECT_EQ(animator->CurrentAnimation().Name(), "C");
    EXPECT_THROW(Start(*animator, "Unknown"), std::out_of_range);
}

TEST_F(QueueableAnimatorTest, ANoopStartedDirectlyIsAFakePlayOfItsLengthOverSpeedPlusDelay) {
    Get("Wait").SetSpeed(2.0);
    VoYieldInstruction* wait = animator->StartAnimation("Wait", 0.1f, false);
    auto* seconds = dynamic_cast<VoYield::VoWaitForSeconds*>(wait);
    ASSERT_NE(seconds, nullptr);
    EXPECT_FLOAT_EQ(seconds->Seconds, 0.3f);  // 0.4 / 2 + 0.1
    EXPECT_TRUE(animator->IsAnimating());
    EXPECT_FALSE(animator->CurrentAnimation().IsValid());  // not made current
    animator->QueueAnimation(Get("A"), Sound("a"));
    EXPECT_TRUE(animator->HasQueuedAnimation("A"));
    // A start between frames counts as one in the frame that comes next (the
    // loop runtime's rule); 0.25 s later the fake play still runs, 0.375 s later it has ended.
    Frames(3);
    EXPECT_TRUE(animator->IsAnimating());
    EXPECT_FALSE(animator->CurrentAnimation().IsValid());
    Frames(1);
    EXPECT_EQ(animator->CurrentAnimation().Name(), "A");
    EXPECT_EQ(Sounds(), (Lines{"start a +3"}));
    EXPECT_TRUE(TakeJournal().empty());  // the fake play raised no stop
    wait->Dispose();
}

TEST_F(QueueableAnimatorTest, AZeroNoopWithoutDelayContinuesAtOnceAfterStoppingTheActiveAnimation) {
    Start(*animator, "A");
    VoYieldInstruction* wait = animator->StartAnimation("Zero", 0.0f, false);
    EXPECT_EQ(wait->Kind(), VoYieldKind::ContinueImmediately);
    EXPECT_EQ(TakeJournal(), (Lines{"stopped A true", "ended A true"}));
    wait->Dispose();
    Frames(1);  // the update loop finds nothing playing
    EXPECT_FALSE(animator->IsAnimating());
}

TEST_F(QueueableAnimatorTest, AZeroNoopInTheQueueIsSkippedAndBothSoundsPlayInOrder) {
    animator->QueueAnimation(Get("A"), Sound("a"));
    animator->QueueAnimation(Get("Zero"), Sound("zero"));
    animator->QueueAnimation(Get("B"), Sound("b"));
    Frames(2);
    EXPECT_EQ(animator->CurrentAnimation().Name(), "B");
    EXPECT_EQ(Sounds(), (Lines{"start a +0", "start zero +1", "start b +1"}));
}

TEST_F(QueueableAnimatorTest, ALongRunOfZeroNoopsIsSkippedWithoutDeepCalls) {
    // Each skipped entry once took a call of its own: this many overflowed the stack.
    constexpr int Skipped = 100000;
    animator->QueueAnimation(Get("A"), Sound("a"));
    animator->QueueAnimation(Get("Zero"), Sound("zero"));
    for (int i = 1; i < Skipped; ++i) animator->QueueAnimation(Get("Zero"), nullptr);
    animator->QueueAnimation(Get("B"), Sound("b"));
    Frames(2);
    EXPECT_EQ(animator->CurrentAnimation().Name(), "B");
    EXPECT_EQ(animator->QueuedAnimationCount(), 0);
    EXPECT_EQ(Sounds(), (Lines{"start a +0", "start zero +1", "start b +1"}));
}

TEST_F(QueueableAnimatorTest, StopStartsTheNextEntryAndAbortStartsNothing) {
    animator->QueueAnimation(Get("A"), nullptr);
    animator->QueueAnimation(Get("B"), nullptr);
    animator->QueueAnimation(Get("C"), nullptr);
    EXPECT_TRUE(animator->StopActiveAnimation(false));
    EXPECT_EQ(animator->CurrentAnimation().Name(), "B");
    EXPECT_TRUE(animator->AbortActiveAnimation(false));
    EXPECT_EQ(animator->CurrentAnimation().Name(), "B");
    EXPECT_TRUE(animator->HasQueuedAnimation("C"));
    animator->CancelQueuedAnimations();
    EXPECT_FALSE(animator->HasQueuedAnimation("C"));
}

TEST_F(QueueableAnimatorTest, StoppingAFakePlayStartsNothingAndKeepsTheQueue) {
    Start(*animator, "Wait");
    animator->QueueAnimation(Get("A"), nullptr);
    EXPECT_TRUE(animator->StopActiveAnimation(false));
    EXPECT_FALSE(animator->IsAnimating());
    EXPECT_TRUE(animator->HasQueuedAnimation("A"));
    Frames(6);
    EXPECT_FALSE(animator->CurrentAnimation().IsValid());
}

// A no-op of positive length whose fake play takes no time: zero-length mode,
// or a speed that gives a negative or undefined time.
struct TimelessFakePlay {
    const char* name;
    bool zeroLength;
    double speed;
};

class TimelessFakePlayTest : public QueueableAnimatorTest, public ::testing::WithParamInterface<TimelessFakePlay> {};

TEST_P(TimelessFakePlayTest, EndsAtOnceAndTheNextQueuedEntryStarts) {
    platform::AnimationClock::SetZeroLength(GetParam().zeroLength);
    Get("Wait").SetSpeed(GetParam().speed);
    VoYieldInstruction* wait = animator->StartAnimation("Wait", 0.0f, false);
    EXPECT_EQ(wait->Kind(), VoYieldKind::ContinueImmediately);
    wait->Dispose();
    EXPECT_FALSE(animator->IsAnimating());
    animator->QueueAnimation(Get("A"), Sound("a"));
    EXPECT_EQ(animator->CurrentAnimation().Name(), "A");
    EXPECT_EQ(Sounds(), (Lines{"start a +0"}));
    Frames(4);
    EXPECT_FALSE(animator->IsAnimating());
    EXPECT_EQ(TakeJournal(), (Lines{"stopped A false", "ended A false"}));
    platform::AnimationClock::SetZeroLength(false);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimelessFakePlayTest,
                         ::testing::Values(TimelessFakePlay{"ZeroLengthMode", true, 1.0},
                                           TimelessFakePlay{"NegativeSpeed", false, -2.0},
                                           TimelessFakePlay{"SpeedNotANumber", false, std::nan("")}),
                         [](const auto& info) { return std::string(info.param.name); });
