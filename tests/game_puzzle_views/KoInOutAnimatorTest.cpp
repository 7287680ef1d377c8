// The in-out animator: what each mode registers and plays, the reversed in
// clip for the out transition, sounds with their delays, poses, and empty
// fields.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StateAnimatorTestSupport.h"
#include "game/puzzle/views/KoInOutAnimator.h"

namespace {

using Mode = KoInOutAnimator::TransitionMode;
using Lines = std::vector<std::string>;

// Plays the in and out transitions of an in-out animator in each of its modes and checks the clips
// registered, the poses reached, the sounds started and the reports made. MakeInOut builds the
// widget; a test then starts a transition, steps frames and compares the pose or the audio log.
// The log and the running animation outlive a single check, so they are cleared or stopped before
// the next transition is measured.
class KoInOutAnimatorTest : public StateAnimatorTest {
protected:
    // The two clips differ in length, and their end poses differ with them (0.5 and 0.25), so a
    // pose tells which clip set it. The fields are filled in the callback because waking already
    // reports an empty one.
    std::shared_ptr<KoInOutAnimator> MakeInOut(Mode mode, bool withIn = true, bool withOut = true) {
        return Make<KoInOutAnimator>("Widget", [&](KoInOutAnimator& animator, platform::SceneObject&) {
            animator.Mode = mode;
            if (withIn) animator.InAnimation = Data(Pose("in", 0.5f));
            if (withOut) animator.OutAnimation = Data(Pose("out", 0.25f));
            animator.InAnimationSfx = Sound("whoosh-in", 0.05f);
            animator.OutAnimationSfx = Sound("whoosh-out", 0.05f);
            animator.OutDelay = 0.25f;
        });
    }
};

TEST_F(KoInOutAnimatorTest, EachModeRegistersItsClipsAndTheTransitionsWithoutOnePlayOnlyTheirSound) {
    struct Case {
        Mode mode;
        bool in, out;
        // Whether the returned instruction takes time. This differs from having a clip in one
        // case: InReversedForOut registers no out clip, yet its out transition waits, because the
        // in clip is played backwards.
        bool inWaits, outWaits;
    };
    const std::vector<Case> cases = {
        {Mode::InOnly, true, false, true, false},
        {Mode::OutOnly, false, true, false, true},
        {Mode::InAndOut, true, true, true, true},
        {Mode::InReversedForOut, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto animator = MakeInOut(c.mode);
        EXPECT_EQ(animator->InClip().IsValid(), c.in);
        EXPECT_EQ(animator->OutClip().IsValid(), c.out);
        EXPECT_EQ(animator->HasAnimation(VoAnimator::StringToHash("Transition_In")), c.in);
        EXPECT_EQ(animator->HasAnimation(VoAnimator::StringToHash("Transition_Out")), c.out);
        platform::AudioLog::Clear();
        int frame = platform::Time::GetFrameCount();
        EXPECT_EQ(!ContinuesAtOnce(animator->StartTransitionIn()), c.inWaits);
        Frames(1);
        EXPECT_EQ(Started(frame), (Lines{"start whoosh-in +0"}));
        // The in transition is cut off here, since its clip of 0.5 s would otherwise still be
        // running when the out transition is timed from the new start frame.
        animator->StopActiveAnimation(false);
        platform::AudioLog::Clear();
        frame = platform::Time::GetFrameCount();
        EXPECT_EQ(!ContinuesAtOnce(animator->StartTransitionOut()), c.outWaits);
        Frames(3);
        // After OutDelay, except the reversed in clip, which takes InDelay (0).
        EXPECT_EQ(Started(frame),
                  (Lines{std::string("start whoosh-out +") + (c.mode == Mode::InReversedForOut ? "0" : "1")}));
        animator->StopActiveAnimation(false);
    }
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(KoInOutAnimatorTest, TheReversedModePlaysTheInClipBackwardsThenForwardsAgain) {
    auto animator = MakeInOut(Mode::InReversedForOut);
    animator->SetToInEnd();
    EXPECT_FLOAT_EQ(X(*animator), 0.5f);
    VoYieldInstruction::DisposeChain(animator->StartTransitionOut());
    EXPECT_FLOAT_EQ(animator->InClip().GetSpeed(), -1.0);
    Frames(2);
    EXPECT_FLOAT_EQ(X(*animator), 0.25f);  // backwards from the end
    // Half of the 0.5 s is left after two frames, so 0.25 s remain; the tolerance allows one frame
    // of 0.125 s either way.
    const double took = RunUntilIdle(*animator, Dt);
    EXPECT_NEAR(took, 0.25, 0.126);
    EXPECT_FLOAT_EQ(X(*animator), 0.0f);

    VoYieldInstruction::DisposeChain(animator->StartTransitionIn());
    // Both directions share one clip, so a speed left at -1 would play this in transition
    // backwards.
    EXPECT_FLOAT_EQ(animator->InClip().GetSpeed(), 1.0);
    Frames(2);
    EXPECT_FLOAT_EQ(X(*animator), 0.25f);
}

TEST_F(KoInOutAnimatorTest, PosesAndANewTransitionCuttingTheFirstShort) {
    auto animator = MakeInOut(Mode::InAndOut);
    animator->SetToInEnd();
    EXPECT_FLOAT_EQ(X(*animator), 0.5f);
    animator->SetToOutEnd();
    EXPECT_FLOAT_EQ(X(*animator), 0.25f);
    animator->SetToInBeginning();
    EXPECT_FLOAT_EQ(X(*animator), 0.0f);

    // The instruction is kept rather than disposed at once, so that it can be asked, after the out
    // transition has started, whether it still waits.
    VoYieldRef<> in = animator->StartTransitionIn();
    Frames(1);
    VoYieldInstruction::DisposeChain(animator->StartTransitionOut());
    EXPECT_FALSE(in->Step(false));  // one animation at a time: the in transition has ended
    VoYieldInstruction::DisposeChain(in);
    EXPECT_EQ(animator->CurrentAnimation().Name(), "Transition_Out");

    IKoInOutAnimator& seam = *animator;
    seam.SetSkipEngineFramesOnStart(2);
    EXPECT_EQ(animator->GetSkipEngineFramesOnStart(), 2);
}

TEST_F(KoInOutAnimatorTest, AnEmptyFieldIsReportedAtWakeAndItsTransitionPlaysOnlyItsSound) {
    auto animator = MakeInOut(Mode::InAndOut, false, true);
    EXPECT_EQ(TakeAssertions(), (Lines{"Empty 'In Animation' field in inspector"}));
    const int frame = platform::Time::GetFrameCount();
    EXPECT_TRUE(ContinuesAtOnce(animator->StartTransitionIn()));
    animator->SetToInBeginning();  // nothing to pose
    Frames(1);
    EXPECT_EQ(Started(frame), (Lines{"start whoosh-in +0"}));
    EXPECT_TRUE(TakeAssertions().empty());

    // The wake throws the out-of-range error (the engine reports it); nothing is registered.
    auto unknown = MakeInOut(static_cast<Mode>(4));
    EXPECT_FALSE(unknown->InClip().IsValid());
    EXPECT_FALSE(unknown->OutClip().IsValid());
    EXPECT_TRUE(ContinuesAtOnce(unknown->StartTransitionIn()));
}

}  // namespace
