// The gem group animator: fades of a set length that run the group's sprite
// fader, the reel fades that leave it running, slide-fitted states and
// values outside the enum.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GemViewsTestSupport.h"

namespace {

using State = KoGemGroupAnimator::AnimationState;
using Lines = std::vector<std::string>;

// Checks how the group animator times its states and when it switches the group's sprite fader on
// and off. SetUp builds a whole group view and takes the animator out of it, because the fader and
// slider belong to that view. Tests set a fade duration or a clip, start or queue states, and step
// frames while watching the fader. The fader's state depends on the order of fades: a plain fade
// ending with no fade behind it stops the fader, while a reel fade leaves it running.
class KoGemGroupAnimatorTest : public GemViewsTest {
protected:
    void SetUp() override {
        GemViewsTest::SetUp();
        view = MakeGroupView();
        // A plain pointer into the view's objects, usable while the view member keeps them alive.
        animator = view->Animator.Get();
    }
    bool FaderRuns() const { return view->SpriteFader()->IsMainLoopRunning(); }
    // A clip that has a length but moves nothing, for tests that care about timing alone.
    static std::shared_ptr<platform::AnimationClip> Still(const std::string& name, float length) {
        return std::make_shared<platform::AnimationClip>(name, length, false, [](platform::SceneObject&, float) {});
    }

    std::shared_ptr<KoGemGroupView> view;
    KoGemGroupAnimator* animator = nullptr;
};

// Fade states are registered when the animator wakes, unlike IdleBoard, which waits for its first
// use. SetFadeDuration then sets how long they last.
TEST_F(KoGemGroupAnimatorTest, AFadeLastsItsSetDurationWithTheFaderRunningUntilItEnds) {
    for (State fade : {State::FadingIn, State::FadingOut, State::FadingInReels, State::FadingOutReels})
        EXPECT_TRUE(animator->IsRegistered(fade));  // at wake
    EXPECT_FALSE(animator->IsRegistered(State::IdleBoard));
    animator->SetFadeDuration(0.3f);
    EXPECT_FLOAT_EQ(animator->GetStateLength(State::FadingOut), 0.3f);
    VoYieldInstruction::DisposeChain(animator->StartState(State::FadingOut, 0.0f));
    EXPECT_TRUE(FaderRuns());
    // Steps of 0.05 s can overshoot the end by up to one step, which the tolerance below allows
    // for.
    const double took = RunUntilIdle(*animator, 0.05f);
    EXPECT_NEAR(took, 0.3, 0.051);
    EXPECT_FALSE(FaderRuns());

    animator->SetFadeDuration(0.0f);  // every fade ends at once
    VoYieldInstruction::DisposeChain(animator->StartState(State::FadingIn, 0.0f));
    // Even a fade of no length needs this one frame to finish and stop the fader.
    Frames(1, 0.05f);
    EXPECT_FALSE(animator->IsAnimating());
    EXPECT_FALSE(FaderRuns());
}

TEST_F(KoGemGroupAnimatorTest, AReelFadeLeavesTheFaderOnAndAPlainFadeEndingAloneTurnsItOff) {
    animator->SetFadeDuration(0.1f);
    VoYieldInstruction::DisposeChain(animator->StartState(State::FadingInReels, 0.0f));
    EXPECT_TRUE(FaderRuns());
    RunUntilIdle(*animator, 0.05f);
    // The reel fade is over by now, yet the fader still runs. The plain fade that follows is what
    // stops it.
    EXPECT_TRUE(FaderRuns());
    VoYieldInstruction::DisposeChain(animator->StartState(State::FadingIn, 0.0f));
    RunUntilIdle(*animator, 0.05f);
    EXPECT_FALSE(FaderRuns());
}

TEST_F(KoGemGroupAnimatorTest, QueueingTurnsTheFaderOnOnlyForPlainFadesAndAFadeBehindAFadeKeepsItOn) {
    animator->SetFadeDuration(0.1f);
    // Gives the queue something to wait behind, so that the effect of queueing can be seen before
    // any fade plays.
    animator->Data(State::IdleReels) = Data(Still("idle", 0.1f));
    VoYieldInstruction::DisposeChain(animator->StartState(State::IdleReels, 0.0f));
    animator->QueueState(State::FadingInReels);
    EXPECT_FALSE(FaderRuns());
    // The fader starts as soon as the plain fade is queued, while IdleReels is still playing and a
    // reel fade comes in between.
    animator->QueueState(State::FadingIn);
    EXPECT_TRUE(FaderRuns());
    animator->QueueState(State::FadingOut);
    // Each animation in turn with whether the fader runs: it stays on while
    // FadingOut follows FadingIn, and goes off when the last plain fade ends.
    std::vector<std::string> playing;
    // Twelve frames of 0.05 s cover the four animations of 0.1 s and leave some over to see the
    // fader stopped.
    for (int i = 0; i < 12; ++i) {
        Frames(1, 0.05f);
        const std::string now =
            (animator->IsAnimating() ? animator->GetCurrentAnimationName() : "-") + (FaderRuns() ? " on" : " off");
        // Records changes only, so the expected list does not depend on how many frames an
        // animation takes.
        if (playing.empty() || playing.back() != now) playing.push_back(now);
    }
    EXPECT_EQ(playing, (Lines{"IdleReels on", "FadingInReels on", "FadingIn on", "FadingOut on", "- off"}));
}

// A slide of 2 units at 5 per second takes 0.4 s, so the 1 s clip is sped up to last just as long.
TEST_F(KoGemGroupAnimatorTest, ASlideStateLastsTheSlideAndADelayedStartSetsItsFirstFrameAtOnce) {
    animator->Data(State::Dropping) = Data(Still("drop", 1.0f));
    animator->MasterSlider()->SlideSpeed = 5.0f;
    animator->MasterSlider()->SlideTo({2.0f, 0.0f});  // 0.4 s
    EXPECT_NEAR(animator->GetStateLength(State::Dropping), 0.4f, 1e-5f);

    animator->Data(State::IdleReels) = Data(animtest::PoseClip("idle", 1.0f));
    animator->Sound(State::IdleReels) = Sound("hum");
    animator->GetSceneObject()->SetLocalPosition({-1.0f, 0.0f, 0.0f});
    const int frame = platform::Time::GetFrameCount();
    VoYieldInstruction::DisposeChain(animator->StartState(State::IdleReels, 0.5f));
    EXPECT_FLOAT_EQ(X(*animator), 0.0f);  // first frame now, though it starts later
    // Three frames make 0.375 s, still short of the 0.5 s delay. The fourth reaches it, and
    // counting from +0 that frame is +3.
    Frames(3);
    EXPECT_TRUE(Played(frame).empty());
    Frames(1);  // 0.5 s
    EXPECT_EQ(Played(frame), (Lines{"start hum +3"}));

    // 31 lies outside the enum: the start must not leave its caller waiting, and the length is 0.
    EXPECT_TRUE(ContinuesAtOnce(animator->StartState(static_cast<State>(31), 0.0f)));
    EXPECT_FLOAT_EQ(animator->GetStateLength(static_cast<State>(31)), 0.0f);
}

TEST_F(KoGemGroupAnimatorTest, DisablingTheGroupCancelsTheQueueEndsTheAnimationAndStopsTheSlide) {
    // Long enough that the fade is still playing, with another one queued behind it, when the
    // group is disabled.
    animator->SetFadeDuration(1.0f);
    VoYieldInstruction::DisposeChain(animator->StartState(State::FadingIn, 0.0f));
    animator->QueueState(State::FadingOut);
    animator->MasterSlider()->SlideTo({5.0f, 0.0f});
    view->GetSceneObject()->SetActive(false);
    EXPECT_EQ(animator->QueuedAnimationCount(), 0);
    EXPECT_FALSE(animator->MasterSlider()->IsSliding());
    EXPECT_TRUE(TakeAssertions().empty());
}

}  // namespace
