// The playable animator: start delay and speed hold, skipped frames, stop
// callbacks and their order, registration and its errors.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoPlayableAnimator.h"
#include "platform/engine/Timeline.h"

using animtest::AnimationTest;
using animtest::PoseClip;
using animtest::TakeJournal;
using animtest::TestAnimator;
using Lines = std::vector<std::string>;

namespace {

// Wraps an engine object as registration data with an empty binding list.
VoPlayableAnimationData Data(std::shared_ptr<platform::EngineObject> animation) { return {std::move(animation), {}}; }

// Tests start records by name and move time by whole frames of 0.125 s. The clips shift the
// object's x by one unit per second, so X reads as the animation time: 0.125 after one frame at
// speed 1, and the clip's length at its end.
class PlayableAnimatorTest : public AnimationTest {
protected:
    std::shared_ptr<TestAnimator> MakeAB(float lengthA = 1.0f, float lengthB = 1.0f) {
        return MakeAnimator({{"A", Data(PoseClip("a", lengthA))}, {"B", Data(PoseClip("b", lengthB))}});
    }
};

}  // namespace

// The delay holds the animator's own speed at 0, so GetSpeed shows it from outside. It counts from
// the first frame after the start: the five frames fall at 0, 0.125, 0.25, 0.375 and 0.5 s, and
// the fifth both restores speed 1 and advances the clip by 0.125.
TEST_F(PlayableAnimatorTest, AStartDelayHoldsSpeedAtZeroThenGivesItBack) {
    auto animator = MakeAB();
    // The clip itself gives x from 0 to 1, so -1 proves that no frame of A has been shown.
    animator->GetSceneObject()->SetLocalPosition({-1.0f, 0.0f, 0.0f});
    Start(*animator, "A", 0.5f, false);
    EXPECT_FLOAT_EQ(X(animator), -1.0f);  // no first frame without the flag
    Frames(1);
    EXPECT_FLOAT_EQ(animator->GetSpeed(), 0.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(animator->GetSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(X(animator), -1.0f);
    Frames(1);  // 0.5 s after the delay began
    EXPECT_FLOAT_EQ(animator->GetSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(X(animator), 0.125f);

    Start(*animator, "B", 0.0f, true);
    EXPECT_FLOAT_EQ(X(animator), 0.0f);  // the first frame at once
}

TEST_F(PlayableAnimatorTest, AStopDuringTheDelayGivesSpeedBackAtOnce) {
    auto animator = MakeAB();
    animator->SetSpeed(1.5f);
    Start(*animator, "A", 1.0f, true);
    Frames(2);
    EXPECT_FLOAT_EQ(animator->GetSpeed(), 0.0f);
    // Stopping must put back the 1.5 set above, not a plain 1; otherwise the animator would stay
    // frozen at 0.
    EXPECT_TRUE(animator->StopActiveAnimation(false));
    EXPECT_FLOAT_EQ(animator->GetSpeed(), 1.5f);
}

TEST_F(PlayableAnimatorTest, SkippedEngineFramesDoNotAdvanceTheAnimation) {
    auto animator = MakeAB();
    // Two updates pass without advancing. The third adds only its own 0.125 x 2 = 0.25 and makes
    // up nothing for the skipped time.
    animator->SetSkipEngineFramesOnStart(2);
    animator->SetSpeed(2.0f);
    Start(*animator, "A", 0.0f, true);
    Frames(2);
    EXPECT_FLOAT_EQ(X(animator), 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(X(animator), 0.25f);  // this frame's delta x Speed
}

TEST_F(PlayableAnimatorTest, ASpeedOfZeroKeepsTheLoopButNeverAdvances) {
    auto animator = MakeAB();
    animator->SetSpeed(0.0f);
    Start(*animator, "A", 0.0f, true);
    // 20 frames are 2.5 s, well past the 1 s clip, so a loop that ended by elapsed time instead of
    // animation time would show here.
    Frames(20);
    EXPECT_TRUE(animator->IsAnimating());
    EXPECT_FLOAT_EQ(X(animator), 0.0f);
}

TEST_F(PlayableAnimatorTest, InterruptingRunsTheHookBeforeTheEventThenStartsFromTheBeginning) {
    auto animator = MakeAB();
    Start(*animator, "A", 0.0f, true);
    Frames(2);
    Start(*animator, "B", 0.0f, true);
    // A was at 0.25 of 1 s, so both entries carry true, for cut short; an animation that is at its
    // end gives false.
    EXPECT_EQ(TakeJournal(), (Lines{"stopped A true", "ended A true"}));
    EXPECT_FLOAT_EQ(X(animator), 0.0f);
    EXPECT_EQ(animator->CurrentAnimation().Name(), "B");
    // A current animation already at its end is not interrupted.
    animator->SetActiveAnimationToEnd();
    Start(*animator, "A", 0.0f, true);
    EXPECT_EQ(TakeJournal(), (Lines{"stopped B false", "ended B false"}));
}

TEST_F(PlayableAnimatorTest, RestartingTheSameAnimationPlaysItAgainAndTheOldWaitEndsWithTheNewRun) {
    auto animator = MakeAB(0.5f);
    VoYieldInstruction* first = animator->StartAnimation("A", 0.0f, true);
    Frames(2);
    Start(*animator, "A", 0.0f, true);
    EXPECT_EQ(TakeJournal(), (Lines{"stopped A true", "ended A true"}));
    EXPECT_FLOAT_EQ(X(animator), 0.0f);
    // The wait from the first run follows the animator, not that run. A began again at 0 and needs
    // four frames for its 0.5 s, so the old wait holds through the third and ends on the fourth.
    EXPECT_TRUE(first->Step(false));
    Frames(3);
    EXPECT_TRUE(first->Step(false));
    Frames(1);
    EXPECT_FALSE(first->Step(false));
    EXPECT_EQ(TakeJournal(), (Lines{"stopped A false", "ended A false"}));
    first->Dispose();
}

TEST_F(PlayableAnimatorTest, ReachingTheEndRaisesTheEventInThatStepAndStopsTheLoop) {
    auto animator = MakeAB(0.25f);
    Start(*animator, "A", 0.0f, true);
    // A length of 0.25 s takes two frames: the first reaches 0.125 and raises nothing, the second
    // reaches the end.
    Frames(1);
    EXPECT_TRUE(TakeJournal().empty());
    Frames(1);
    EXPECT_EQ(TakeJournal(), (Lines{"stopped A false", "ended A false"}));
    EXPECT_FLOAT_EQ(X(animator), 0.25f);
    EXPECT_FALSE(animator->IsAnimating());
}

TEST_F(PlayableAnimatorTest, StopShowsTheEndWithCallbacksAndAbortRaisesNothing) {
    auto animator = MakeAB();
    Start(*animator, "A", 0.0f, true);
    Frames(1);
    // The argument true moves the pose to the clip's end, x = 1, although only 0.125 s had played;
    // the callbacks still report an interruption.
    EXPECT_TRUE(animator->StopActiveAnimation(true));
    EXPECT_FLOAT_EQ(X(animator), 1.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"stopped A true", "ended A true"}));
    EXPECT_FALSE(animator->StopActiveAnimation(true));
    EXPECT_FALSE(animator->AbortActiveAnimation(false));

    Start(*animator, "B", 0.0f, true);
    // Empties the journal so that the check below covers the abort alone.
    TakeJournal();
    Frames(1);
    EXPECT_TRUE(animator->AbortActiveAnimation(false));
    EXPECT_FLOAT_EQ(X(animator), 0.125f);
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_EQ(animator->stopsSeen, 1);
}

TEST_F(PlayableAnimatorTest, SettingAnotherRecordToItsEndStopsTheCurrentOneWhichStaysCurrent) {
    auto animator = MakeAB(1.0f, 0.75f);
    Start(*animator, "A", 0.0f, true);
    Frames(1);
    // Showing B's end pose, x = 0.75, first stops A at 0.125 but does not make B current.
    animator->SetAnimationToEnd(animator->GetAnimation(VoAnimator::StringToHash("B")));
    EXPECT_EQ(TakeJournal(), (Lines{"stopped A true", "ended A true"}));
    EXPECT_FLOAT_EQ(X(animator), 0.75f);
    EXPECT_EQ(animator->CurrentAnimation().Name(), "A");
    EXPECT_EQ(animator->CurrentAnimation().GetPlayState(), VoPlayState::Paused);
}

TEST_F(PlayableAnimatorTest, RegistrationErrorsKeepWhatWasRegistered) {
    auto animator = MakeAB();
    // A name already in use raises an assertion and throws, and the first record stays: its
    // duration is still 1, not the 3 of the new clip.
    EXPECT_THROW(animator->AddAnimation("A", Data(PoseClip("again", 3.0f))), std::invalid_argument);
    EXPECT_EQ(TakeAssertions(), (Lines{"Clip already exists for hash. Name=A"}));
    EXPECT_DOUBLE_EQ(animator->GetAnimation(VoAnimator::StringToHash("A")).BaseDuration, 1.0);

    // Data without an animation is reported twice, for the missing object and for its type, and
    // the name must not stay registered.
    EXPECT_THROW(animator->AddAnimation("Empty", VoPlayableAnimationData()), std::invalid_argument);
    EXPECT_EQ(TakeAssertions(),
              (Lines{"No animation set in inspector for Empty.", "Invalid type for animation Empty; "}));
    EXPECT_FALSE(animator->HasAnimation(VoAnimator::StringToHash("Empty")));

    try {
        // An audio clip is an engine object, so it compiles as data, but the animator cannot play
        // it. The catch compares the whole message: the record's name, the offending type and the
        // animator's place in the scene.
        animator->AddAnimation("Odd", Data(std::make_shared<platform::AudioClip>("clip")));
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(),
                     "Animation 'Odd' is an invalid type=platform::AudioClip; "
                     "Context=[Main]->Animated->Recorded<VoPlayableAnimator>");
    }
    TakeAssertions();

    try {
        (void)animator->GetAnimation(12345);
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "No animation exists for hash=12345");
    }
    try {
        (void)animator->GetAnimation(Data(PoseClip("unknown", 1.0f)));
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "No animation exists for data=VoPlayableAnimationData");
    }
}

TEST_F(PlayableAnimatorTest, RecordsWithoutBindingsShareTheEmptyArray) {
    // A piece view carries a record per state and hit, nearly all without bindings.
    const VoPlayableAnimationData plain(PoseClip("plain", 1.0f), {});
    // The field stays null for an empty list and the getter returns one static array instead;
    // equal addresses prove that no array was made for this record.
    EXPECT_EQ(plain._genericBindings, nullptr);
    EXPECT_EQ(&plain.GenericBindings(), &VoPlayableAnimationData::Empty());
    auto bound = std::make_shared<platform::AudioClip>("bound");
    const VoPlayableAnimationData withBindings(PoseClip("with", 1.0f), {bound});
    ASSERT_EQ(withBindings.GenericBindings().size(), 1u);
    EXPECT_EQ(withBindings.GenericBindings()[0], bound);
}

TEST_F(PlayableAnimatorTest, StartingTheDefaultRecordStopsTheCurrentOneAndRaises) {
    auto animator = MakeAB();
    Start(*animator, "A", 0.0f, true);
    // The running animation is stopped before the exception leaves, so A's callbacks are already
    // in the journal when the caller catches.
    EXPECT_THROW(animator->StartAnimation(VoPlayableAnimation(), 0.0f, false), std::logic_error);
    const Lines messages = TakeAssertions();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().rfind("Attempting to start invalid animation.", 0), 0u) << messages.front();
    EXPECT_EQ(TakeJournal(), (Lines{"stopped A true", "ended A true"}));
    Frames(2);
    EXPECT_FALSE(animator->IsAnimating());
}

TEST_F(PlayableAnimatorTest, TimelineAssetsShareTheAnimatorsTimelinePlayer) {
    // The single clip from 0 to length gives the timeline its duration, which the record then
    // shows as BaseDuration.
    auto makeTimeline = [](const std::string& name, double length) {
        auto timeline = std::make_shared<platform::TimelineAsset>(name);
        auto track = std::make_shared<platform::TrackAsset>(name + "-track");
        track->CreateClip(nullptr, 0.0, length);
        timeline->AddTrack(track);
        return timeline;
    };
    auto one = makeTimeline("one", 0.5);
    auto two = makeTimeline("two", 1.0);
    auto animator = MakeAnimator({{"One", Data(one)}, {"Two", Data(two)}});
    platform::TimelinePlayer* player = animator->GetTimelinePlayer();
    EXPECT_EQ(player->GetPlayableAsset(), nullptr);  // given back after registration
    EXPECT_EQ(animator->GetSceneObject()->GetComponents<platform::TimelinePlayer>().size(), 1u);
    EXPECT_DOUBLE_EQ(animator->GetAnimation(VoAnimator::StringToHash("Two")).BaseDuration, 1.0);
    Start(*animator, "One", 0.0f, true);
    EXPECT_EQ(player->GetPlayableAsset(), one);
    EXPECT_EQ(player->GetState(), platform::PlayState::Playing);
    Frames(2);
    EXPECT_DOUBLE_EQ(player->GetTime(), 0.25);
    // Two takes over the player while One is at 0.25 of 0.5 s, hence One's true flags. Eight
    // frames then cover the full 1 s of Two, which ends with false.
    Start(*animator, "Two", 0.0f, true);
    EXPECT_EQ(player->GetPlayableAsset(), two);
    Frames(8);
    EXPECT_EQ(TakeJournal(), (Lines{"stopped One true", "ended One true", "stopped Two false", "ended Two false"}));
}
