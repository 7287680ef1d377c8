// The rocket animator: its four states registered when it wakes, delayed
// starts, the impact that hands back to the queued flight, and values
// outside the enum.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StateAnimatorTestSupport.h"
#include "game/puzzle/views/KoRocketAnimator.h"

namespace {

using State = KoRocketAnimator::AnimationState;
using Lines = std::vector<std::string>;

// Wakes a rocket with four posed clips and follows its states through the current name, the queue
// count, the position and the sound log. StartState replaces what is playing, while QueueState
// waits for the current clip to end. Frames moves the clock by 0.125 s a frame, so the 0.25 s
// impact takes two frames. The slider is kept in the fixture so that a test can read the settings
// the rocket gave it.
class KoRocketAnimatorTest : public StateAnimatorTest {
protected:
    std::shared_ptr<KoRocketAnimator> MakeRocket(bool withSlider = true) {
        return Make<KoRocketAnimator>("Rocket", [&](KoRocketAnimator& rocket, platform::SceneObject& object) {
            if (withSlider) {
                slider = object.AddComponent<VoSlider>();
                rocket.SetMasterSlider(slider);
            }
            rocket.Data(State::Created) = Data(Pose("created", 0.5f));
            rocket.Data(State::Flying) = Data(Pose("flying", 2.0f));
            rocket.Data(State::Impact) = Data(Pose("impact", 0.25f));
            // Blocked gets a clip but no sound, which the lookup test relies on.
            rocket.Data(State::Blocked) = Data(Pose("blocked", 0.25f));
            rocket.Sound(State::Created) = Sound("launch");
            rocket.Sound(State::Flying) = Sound("fly");
            rocket.Sound(State::Impact) = Sound("hit");
        });
    }
    std::shared_ptr<VoSlider> slider;
};

TEST_F(KoRocketAnimatorTest, WakingRegistersEveryStateAndSlidesAtConstantSpeed) {
    auto rocket = MakeRocket();
    for (const char* name : {"Created", "Flying", "Impact", "Blocked"})
        EXPECT_TRUE(rocket->HasAnimation(VoAnimator::StringToHash(name))) << name;
    EXPECT_FALSE(slider->GetEaseIn());
    EXPECT_FALSE(slider->GetEaseOut());
    // MakeRocket never sets this field, so 10 is the rocket's own default.
    EXPECT_FLOAT_EQ(rocket->TravelDistance, 10.0f);
    EXPECT_TRUE(TakeAssertions().empty());

    VoPlayableAnimation handle;
    std::shared_ptr<VoAudioClip> sound;
    EXPECT_TRUE(rocket->StateToAnimation(State::Impact, handle, sound));
    EXPECT_EQ(handle.Name(), "Impact");
    EXPECT_EQ(sound, rocket->Sound(State::Impact));
    EXPECT_TRUE(rocket->StateToAnimation(State::Blocked, handle, sound));
    // The variable still held the impact's sound from the lookup before, so null shows that the
    // call overwrites it rather than leaving it alone.
    EXPECT_EQ(sound, nullptr);  // no sound is no sound
}

TEST_F(KoRocketAnimatorTest, CreatedShowsItsFirstFrameAtOnceOnlyWithoutADelay) {
    auto rocket = MakeRocket();
    // Parked at x = -1, away from the clip's first frame at x = 0, so the x value tells whether
    // that frame has been applied.
    rocket->GetSceneObject()->SetLocalPosition({-1.0f, 0.0f, 0.0f});
    int frame = platform::Time::GetFrameCount();
    VoYieldInstruction::DisposeChain(rocket->StartState(State::Created, 0.0f));
    EXPECT_FLOAT_EQ(X(*rocket), 0.0f);
    Frames(1);
    EXPECT_EQ(Played(frame), (Lines{"start launch +0"}));

    // Stops the first run, parks the rocket again and clears the log, so that nothing from the
    // undelayed start can pass for the delayed one.
    rocket->StopActiveAnimation(false);
    rocket->GetSceneObject()->SetLocalPosition({-1.0f, 0.0f, 0.0f});
    platform::AudioLog::Clear();
    frame = platform::Time::GetFrameCount();
    VoYieldInstruction::DisposeChain(rocket->StartState(State::Created, 0.25f));
    EXPECT_FLOAT_EQ(X(*rocket), -1.0f);
    // After one frame 0.125 s of the 0.25 s delay has passed, so there is neither sound nor
    // movement. The second frame completes the delay, hence the offset +1.
    Frames(1);
    EXPECT_TRUE(Played(frame).empty());
    EXPECT_FLOAT_EQ(X(*rocket), -1.0f);
    Frames(1);
    EXPECT_EQ(Played(frame), (Lines{"start launch +1"}));
}

TEST_F(KoRocketAnimatorTest, AnImpactPlaysOnceThenTheQueuedFlightResumesWithItsSound) {
    auto rocket = MakeRocket();
    VoYieldInstruction::DisposeChain(rocket->StartState(State::Flying, 0.0f));
    Frames(2);
    // Removes the sound of the first flight, so the "fly" line expected below can only come from
    // the resumed one.
    platform::AudioLog::Clear();
    const int frame = platform::Time::GetFrameCount();
    VoYieldInstruction::DisposeChain(rocket->StartState(State::Impact, 0.0f));
    rocket->QueueState(State::Flying);
    EXPECT_EQ(rocket->GetCurrentAnimationName(), "Impact");
    EXPECT_EQ(rocket->QueuedAnimationCount(), 1);
    Frames(2);  // 0.25 s
    EXPECT_EQ(rocket->GetCurrentAnimationName(), "Flying");
    EXPECT_EQ(rocket->QueuedAnimationCount(), 0);
    EXPECT_TRUE(rocket->IsAnimating());
    EXPECT_EQ(Played(frame), (Lines{"start hit +0", "start fly +1"}));
}

TEST_F(KoRocketAnimatorTest, AValueOutsideTheEnumDoesNothingAndAMissingSliderIsReported) {
    auto rocket = MakeRocket(false);
    EXPECT_EQ(TakeAssertions(), (Lines{"Empty 'MasterSlider' field in inspector"}));
    const auto unknown = static_cast<State>(4);
    const int frame = platform::Time::GetFrameCount();
    // The result lets a caller go on at once, so a sequence that waits on an unknown state does
    // not hang.
    EXPECT_TRUE(ContinuesAtOnce(rocket->StartState(unknown, 0.0f)));
    rocket->QueueState(unknown);
    VoPlayableAnimation handle;
    std::shared_ptr<VoAudioClip> sound;
    EXPECT_FALSE(rocket->StateToAnimation(unknown, handle, sound));
    EXPECT_FALSE(handle.IsValid());
    EXPECT_FALSE(rocket->IsAnimating());
    Frames(1);
    EXPECT_TRUE(Played(frame).empty());
    // The value is not swallowed silently: the log names the number that matched no state.
    EXPECT_TRUE(logs.Has("Unknown animation state=4"));
}

}  // namespace
