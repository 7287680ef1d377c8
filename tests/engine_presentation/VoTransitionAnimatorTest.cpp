// The transition animators (playable clips, and the state-machine animator
// by trigger names) and the controller animator beneath the latter.

#include "engine/presentation/VoTransitionAnimator.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoSceneView.h"
#include "engine/core/states/VoState.h"
#include "engine/presentation/VoActivationTrack.h"
#include "engine/presentation/VoControllerAnimator.h"
#include "engine/presentation/VoTransitionAnimatorLegacy.h"
#include "platform/engine/Animator.h"
#include "platform/engine/World.h"

using animtest::AnimationTest;
using animtest::PoseClip;
using platform::SceneObject;
using Mode = VoTransitionAnimator::TransitionMode;

namespace {

// When the instruction has ended, the loop resumes this body, which raises the flag and then
// stops. The flag is taken by value, so the coroutine's frame holds its own share of it.
VoCoroutineSequence AwaitRoutine(VoYieldInstruction* instruction, std::shared_ptr<bool> done) {
    co_yield instruction;
    *done = true;
    co_yield VoYield::Stop();
}

// Yields the instruction from a loop; true once it has ended.
std::shared_ptr<bool> Await(VoYieldInstruction* instruction) {
    // Shared with the loop because some tests drop the result, and the loop still needs a flag to
    // write to when the wait ends.
    auto done = std::make_shared<bool>(false);
    VoCoroutine body = [instruction, done] { return AwaitRoutine(instruction, done); };
    VoMasterLoopRunner::Instance().StartLoop(std::move(body), "Await", true);
    return done;
}

class PlainView : public VoSceneView {};

// The animator sits on a child of the view and nothing registers it, so starting a transition
// through the view also covers how the view finds it.
class TransitionTest : public AnimationTest {
protected:
    // A view with one transition animator on a child, woken with these fields.
    std::shared_ptr<VoTransitionAnimator> MakeTransition(Mode mode, float inDelay = 0.0f, float outDelay = 0.0f) {
        root = SceneObject::Create("View", scene.get());
        // Held inactive while the fields are filled in, because the animator checks its mode and
        // builds its clips when it wakes. The activation at the end is that moment.
        root->SetActive(false);
        view = root->AddComponent<PlainView>();
        auto child = SceneObject::Create("Panel", *root);
        auto transition = child->AddComponent<VoTransitionAnimator>();
        transition->Mode = mode;
        // The clips end at different x, 1 for in and 0.5 for out, so a resting pose tells which of
        // them produced it.
        transition->InAnimation = VoPlayableAnimationData(PoseClip("in", 1.0f), {});
        transition->OutAnimation = VoPlayableAnimationData(PoseClip("out", 0.5f), {});
        transition->InDelay = inDelay;
        transition->OutDelay = outDelay;
        root->SetActive(true);
        return transition;
    }

    // Frames until the wait ends (bounded); the panel's x after each frame.
    std::vector<float> PlayOut(VoYieldInstruction* wait, const std::shared_ptr<VoTransitionAnimator>& transition) {
        // The wait goes to a loop before the first frame runs. A sample follows each frame,
        // including the one that ends the wait, so the last element is the resting pose.
        auto done = Await(wait);
        std::vector<float> xs;
        for (int i = 0; i < 40 && !*done; ++i) {
            Frames(1);
            xs.push_back(X(transition));
        }
        // The non-fatal form is needed because a fatal check only compiles in a function returning
        // void. After a timeout the samples taken so far are still returned.
        EXPECT_TRUE(*done);
        return xs;
    }

    // Equal neighbours are allowed, since the pose stands still during a delay, but the ends must
    // differ: 0, 0, 0.5, 1 passes and 0, 0, 0 does not. An empty list fails on its size before
    // back() is reached.
    static bool Increasing(const std::vector<float>& xs) {
        for (size_t i = 1; i < xs.size(); ++i)
            if (xs[i] < xs[i - 1]) return false;
        return xs.size() > 1 && xs.back() > xs.front();
    }
    // Mirrors Increasing: 1, 1, 0.4, 0 passes, while a pose that never moves or a single sample
    // fails.
    static bool Decreasing(const std::vector<float>& xs) {
        for (size_t i = 1; i < xs.size(); ++i)
            if (xs[i] > xs[i - 1]) return false;
        return xs.size() > 1 && xs.back() < xs.front();
    }

    // Both are replaced by each MakeTransition call, so in a test that makes two animators they
    // belong to the later one.
    std::shared_ptr<SceneObject> root;
    std::shared_ptr<PlainView> view;
};

TEST_F(TransitionTest, ReversedOutPlaysTheInClipBackwardsAndEachLaterInGoesForwardAgain) {
    // The delays are far apart so that the number of frames on the way out shows which of them was
    // used.
    auto transition = MakeTransition(Mode::InReversedForOut, 0.25f, 5.0f);
    ASSERT_TRUE(transition->InClip().IsValid());
    // The out animation was assigned, yet this mode builds no clip from it.
    EXPECT_FALSE(transition->OutClip().IsValid());

    auto in = PlayOut(view->StartInTransition(), transition);
    EXPECT_TRUE(Increasing(in));
    EXPECT_FLOAT_EQ(in.back(), 1.0f);
    // Two skipped engine frames and the 0.25 s delay before the clip moves.
    EXPECT_FLOAT_EQ(in[0], 0.0f);
    EXPECT_FLOAT_EQ(in[1], 0.0f);

    auto out = PlayOut(view->StartOutTransition(), transition);
    EXPECT_TRUE(Decreasing(out));
    EXPECT_FLOAT_EQ(out.back(), 0.0f);
    EXPECT_LT(out.size(), 20u);  // the in delay, not the 5 s out delay
    // The clip keeps its negative speed after the way out has ended, so the next way in has to
    // turn it round before it plays.
    EXPECT_DOUBLE_EQ(transition->InClip().GetSpeed(), -1.0);

    auto again = PlayOut(view->StartInTransition(), transition);
    EXPECT_TRUE(Increasing(again));
    EXPECT_FLOAT_EQ(again.back(), 1.0f);
    EXPECT_DOUBLE_EQ(transition->InClip().GetSpeed(), 1.0);
}

// The poses are read without running a frame in between, so each Set call must apply its pose
// itself instead of leaving it to the next update.
TEST_F(TransitionTest, SetPosesWithoutPlaying) {
    auto reversed = MakeTransition(Mode::InReversedForOut);
    reversed->SetTransitionIn();
    EXPECT_FLOAT_EQ(X(reversed), 1.0f);
    reversed->SetTransitionOut();
    EXPECT_FLOAT_EQ(X(reversed), 0.0f);
    // After a reversed way out the in clip runs forwards again.
    PlayOut(view->StartOutTransition(), reversed);
    reversed->SetTransitionIn();
    // Speed and time are checked besides the pose: the clip has to stand at its end, 1 s, and no
    // longer carry the -1 left by the reversed way out.
    EXPECT_DOUBLE_EQ(reversed->InClip().GetSpeed(), 1.0);
    EXPECT_DOUBLE_EQ(reversed->InClip().GetTime(), 1.0);

    auto both = MakeTransition(Mode::InAndOut);
    both->SetTransitionOut();
    EXPECT_FLOAT_EQ(X(both), 0.5f);  // the out clip's end
    both->SetTransitionIn();
    EXPECT_FLOAT_EQ(X(both), 1.0f);
}

TEST_F(TransitionTest, OneSidedModesContinueAtOnceForTheOtherSide) {
    // The side without a clip returns an instruction that merely continues, not null, so a caller
    // can yield either result in the same way.
    auto outOnly = MakeTransition(Mode::OutOnly);
    VoYieldInstruction* in = outOnly->StartTransitionIn();
    EXPECT_TRUE(VoState::IsOnlyContinueImmediately(in));
    // This instruction is never handed to a loop, so the test disposes of it itself.
    in->Dispose();
    auto out = PlayOut(outOnly->StartTransitionOut(), outOnly);
    EXPECT_FLOAT_EQ(out.back(), 0.5f);

    auto inOnly = MakeTransition(Mode::InOnly);
    VoYieldInstruction* none = inOnly->StartTransitionOut();
    EXPECT_TRUE(VoState::IsOnlyContinueImmediately(none));
    none->Dispose();
    inOnly->SetTransitionOut();  // nothing for in-only
    EXPECT_FLOAT_EQ(X(inOnly), 0.0f);
}

TEST_F(TransitionTest, ADisabledTransitionIsSkippedByItsView) {
    auto transition = MakeTransition(Mode::InAndOut);
    // Switched off after waking, so the clips exist and only the flag can keep the view from using
    // them.
    transition->SetTransitionEnabled(false);
    EXPECT_FALSE(transition->GetTransitionEnabled());
    VoYieldInstruction* in = view->StartInTransition();
    EXPECT_TRUE(VoState::IsOnlyContinueImmediately(in));
    in->Dispose();
    // The immediate path has to respect the flag too: an applied in pose would put x at 1.
    view->SetTransitionsIn();
    EXPECT_FLOAT_EQ(X(transition), 0.0f);
}

TEST_F(TransitionTest, WakeFailures) {
    std::vector<std::string> errors;
    // Gathers the messages of exceptions thrown by components. A wake runs inside SetActive, and
    // its exception arrives here instead of at the caller, so the test could not catch it around
    // that call.
    platform::World::SetExceptionHandler([&errors](platform::Component&, const char*, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            errors.push_back(e.what());
        }
    });
    auto object = SceneObject::Create("Bad", scene.get());
    object->SetActive(false);
    auto bad = object->AddComponent<VoTransitionAnimator>();
    // The cast yields a value that names no mode. Storing it raises nothing; the check comes with
    // the wake, and its message names the field.
    bad->Mode = static_cast<Mode>(7);
    bad->InAnimation = VoPlayableAnimationData(PoseClip("in", 1.0f), {});
    object->SetActive(true);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Parameter 'Mode'"), std::string::npos);

    auto empty = SceneObject::Create("Empty", scene.get());
    empty->SetActive(false);
    auto missing = empty->AddComponent<VoTransitionAnimator>();
    missing->Mode = Mode::InAndOut;
    missing->InAnimation = VoPlayableAnimationData(PoseClip("in", 1.0f), {});
    empty->SetActive(true);
    // The handler refers to the local vector, so it is removed while that vector still exists.
    platform::World::SetExceptionHandler(nullptr);
    const auto messages = TakeAssertions();
    ASSERT_FALSE(messages.empty());
    // A missing animation is reported as an assertion, unlike the bad mode above, which throws.
    EXPECT_EQ(messages[0], "Empty 'Out Animation' field in inspector");
    EXPECT_FALSE(missing->OutClip().IsValid());
}

TEST_F(TransitionTest, ActivationTrackInAReversedTransitionAppliesItsPostPlaybackStateBothWays) {
    using S = VoActivationTrackPostPlaybackState;
    // Expected own active flag of the badge after the way in and after the way back. Revert gives
    // false because the badge was hidden before the clip, and LeaveAsIs gives true because the
    // clip last showed it.
    struct Case {
        S state;
        bool afterIn;
        bool afterOut;
    };
    // The badge starts hidden; its clip lies inside the in clip, so the way in
    // and the way back both pass through it and leave it.
    const Case cases[] = {
        {S::Active, true, true}, {S::Inactive, false, false}, {S::Revert, false, false}, {S::LeaveAsIs, true, true}};
    for (const Case& c : cases) {
        // Adds the number of the state to a failure message, since all four cases share the same
        // checks.
        SCOPED_TRACE(static_cast<int>(c.state));
        root = SceneObject::Create("View", scene.get());
        root->SetActive(false);
        view = root->AddComponent<PlainView>();
        auto badge = SceneObject::Create("Badge", *root);
        badge->SetActive(false);
        auto timeline = std::make_shared<platform::TimelineAsset>("in");
        auto track = std::make_shared<VoActivationTrack>();
        track->PostPlaybackState = c.state;
        track->CreateClip(std::make_shared<VoActivationTrackClip>(), 0.25, 0.5);
        // An empty clip from 0 to 1 makes the timeline longer than the badge's clip, so the
        // playhead leaves that clip before either end is reached.
        auto pad = std::make_shared<platform::TrackAsset>();
        pad->CreateClip(nullptr, 0.0, 1.0);
        timeline->AddTrack(track);
        timeline->AddTrack(pad);
        auto panel = SceneObject::Create("Panel", *root);
        auto transition = panel->AddComponent<VoTransitionAnimator>();
        transition->Mode = Mode::InReversedForOut;
        transition->InAnimation = VoPlayableAnimationData(timeline, {badge});
        root->SetActive(true);

        auto in = Await(view->StartInTransition());
        ASSERT_TRUE(platform::FrameDriver::RunUntil([&in] { return *in; }, 40, Dt));
        EXPECT_EQ(badge->GetActiveSelf(), c.afterIn);
        auto out = Await(view->StartOutTransition());
        // Without this, Inactive and Revert would pass even if the way back never touched the
        // track, as the badge is hidden before and after it. For the other two states it is
        // already shown when the way back starts.
        bool shownOnTheWayBack = false;
        ASSERT_TRUE(platform::FrameDriver::RunUntil(
            [&out, &badge, &shownOnTheWayBack] {
                shownOnTheWayBack = shownOnTheWayBack || badge->GetActiveSelf();
                return *out;
            },
            40, Dt));
        EXPECT_TRUE(shownOnTheWayBack);
        EXPECT_EQ(badge->GetActiveSelf(), c.afterOut);
        // The next case builds the same tree in the same scene, so this one is removed at once.
        platform::DestroyImmediate(root.get());
    }
}

// -- state-machine animator -------------------------------------------------------------------------

std::shared_ptr<platform::AnimatorController> TransitionController() {
    // Builds one state for each name, one second long, and for the three triggers a transition to
    // the state of the same name.
    auto controller = std::make_shared<platform::AnimatorController>("Transitions");
    for (const char* name : {VoTransitionAnimatorLegacy::IdleName, VoTransitionAnimatorLegacy::InTrigger,
                             VoTransitionAnimatorLegacy::OutTrigger, VoTransitionAnimatorLegacy::OutReversedTrigger}) {
        platform::AnimatorState state;
        state.name = name;
        state.length = 1.0f;
        // The clip is named after its state with Clip appended, which is where the validation test
        // gets "Transition_OutClip".
        state.motion = PoseClip(std::string(name) + "Clip", 1.0f);
        controller->AddState(state);
    }
    for (const char* trigger : {VoTransitionAnimatorLegacy::InTrigger, VoTransitionAnimatorLegacy::OutTrigger,
                                VoTransitionAnimatorLegacy::OutReversedTrigger}) {
        controller->AddParameter(trigger, platform::AnimatorParameterType::Trigger);
        platform::AnimatorTransition transition;
        // No source state is set. The tests fire these triggers from different states, for example
        // from the in state to the reverse and from there to the plain out.
        transition.to = trigger;
        transition.conditions.push_back({platform::AnimatorConditionMode::If, trigger, 0.0f});
        controller->AddTransition(transition);
    }
    return controller;
}

// A controller animator that counts what its base loop asks of it.
class CountingControllerAnimator : public VoControllerAnimator {
public:
    // Expected to stay 0 in the tests that read it: the engine's animator plays the state, so the
    // base class has no per-frame work to ask for.
    int updates = 0;
    bool UpdateAnimation(float deltaTime) override {
        ++updates;
        return VoControllerAnimator::UpdateAnimation(deltaTime);
    }
};

class ControllerAnimatorTest : public AnimationTest {
protected:
    // Works for either animator type. The engine animator gets its controller and is assigned
    // while the object is inactive, so both are in place at the wake.
    template <class T>
    std::shared_ptr<T> Make(const std::string& name = "Legacy") {
        auto object = SceneObject::Create(name, scene.get());
        object->SetActive(false);
        engineAnimator = object->AddComponent<platform::Animator>();
        engineAnimator->SetController(TransitionController());
        auto animator = object->AddComponent<T>();
        animator->SetAnimator(engineAnimator);
        object->SetActive(true);
        return animator;
    }
    bool InState(const char* name) const { return engineAnimator->GetCurrentAnimatorStateInfo(0).IsName(name); }

    std::shared_ptr<platform::Animator> engineAnimator;
};

TEST_F(ControllerAnimatorTest, StartWithoutDelaySetsTheTriggerAndWaitsForTheState) {
    auto animator = Make<CountingControllerAnimator>();
    VoYieldInstruction* wait = animator->StartAnimation("Transition_In");
    // The trigger is set by the call itself, before any frame. Without a delay no animation loop
    // is started either, hence IsAnimating stays false.
    EXPECT_TRUE(engineAnimator->GetBool("Transition_In"));
    EXPECT_FALSE(animator->IsAnimating());
    auto done = Await(wait);
    Frames(1);
    EXPECT_TRUE(InState("Transition_In"));
    EXPECT_FALSE(*done);
    ASSERT_TRUE(platform::FrameDriver::RunUntil([&done] { return *done; }, 20, Dt));
    // Entering the state is not enough to end the wait; the state must have played through, which
    // is a normalized time of 1.
    EXPECT_GE(engineAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    EXPECT_EQ(animator->updates, 0);
}

TEST_F(ControllerAnimatorTest, AStartDelayHoldsTheSpeedAtZeroThenRestoresIt) {
    auto animator = Make<CountingControllerAnimator>();
    // A speed other than the usual 1 shows that the earlier value is restored and not a default.
    animator->SetSpeed(1.5f);
    Await(animator->StartAnimation(VoAnimator::StringToHash("Transition_In"), 0.3f));
    EXPECT_TRUE(engineAnimator->GetBool("Transition_In"));  // at once, before the delay
    EXPECT_TRUE(animator->IsAnimating());
    // The delay loop takes its first step in the next frame and waits 0.3 s from there.
    Frames(3);
    EXPECT_FLOAT_EQ(animator->GetSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(engineAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    // The first of the three frames above only starts the delay, so this fourth one is where the
    // 0.3 s are up.
    Frames(1);
    EXPECT_FLOAT_EQ(animator->GetSpeed(), 1.5f);
    Frames(3);
    EXPECT_FALSE(animator->IsAnimating());
    EXPECT_EQ(animator->updates, 0);
}

TEST_F(ControllerAnimatorTest, ValidationMessages) {
    auto animator = Make<CountingControllerAnimator>();
    animator->EditorOnly_AssertAnimatorParam("Transition_In", platform::AnimatorParameterType::Trigger);
    animator->EditorOnly_AssertAnimationClips("Transition_OutClip");
    EXPECT_TRUE(TakeAssertions().empty());
    // The parameter exists, but as a trigger, so the check must compare the type as well as the
    // name.
    animator->EditorOnly_AssertAnimatorParam("Transition_In", platform::AnimatorParameterType::Bool);
    animator->EditorOnly_AssertAnimationClips("Nope");
    EXPECT_EQ(TakeAssertions(),
              (std::vector<std::string>{"Animator must contain a parameter named \"Transition_In\" of type Bool.",
                                        "Animator must contain an animation clip named \"Nope\"."}));
    // With no controller there are no clips to search, and the one message is about the controller
    // instead of the clip.
    engineAnimator->SetController(nullptr);
    animator->EditorOnly_AssertAnimationClips("Nope");
    const auto messages = TakeAssertions();
    ASSERT_EQ(messages.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix and leaves the rest of the text open.
    EXPECT_EQ(messages[0].rfind("Missing Animation Controller", 0), 0u);
}

TEST_F(ControllerAnimatorTest, LeavingDuringTheInTransitionPlaysTheReverseOut) {
    auto legacy = Make<VoTransitionAnimatorLegacy>();
    Await(legacy->StartTransitionIn());
    Frames(2);
    ASSERT_TRUE(InState("Transition_In"));
    // At speed 0 the reverse state would never advance and its wait would never end, so starting
    // the way out has to put the speed back to 1.
    legacy->SetSpeed(0.0f);
    auto reverse = Await(legacy->StartTransitionOut());
    EXPECT_FLOAT_EQ(legacy->GetSpeed(), 1.0f);
    Frames(1);
    EXPECT_TRUE(InState("Transition_Out_Reverse"));
    ASSERT_TRUE(platform::FrameDriver::RunUntil([&reverse] { return *reverse; }, 20, Dt));

    // Once "Transition_In" has finished (here: it is no longer the state), the plain way out.
    Await(legacy->StartTransitionOut());
    Frames(1);
    EXPECT_TRUE(InState("Transition_Out"));
}

TEST_F(ControllerAnimatorTest, LegacyNamesAndItsMissingAnimator) {
    EXPECT_EQ(VoTransitionAnimatorLegacy::HashToTransitionName(VoTransitionAnimatorLegacy::IdleHash),
              "Transition_Idle");
    EXPECT_EQ(VoTransitionAnimatorLegacy::HashToTransitionName(VoTransitionAnimatorLegacy::OutReverseHash),
              "Transition_Out_Reverse");
    // Hashing the text here shows that the lookup uses the same hash as the base animator.
    EXPECT_EQ(VoTransitionAnimatorLegacy::HashToTransitionName(VoAnimator::StringToHash("Transition_In")),
              "Transition_In");
    EXPECT_EQ(VoTransitionAnimatorLegacy::HashToTransitionName(12345), "unknown");

    auto object = SceneObject::Create("NoAnimator", scene.get());
    // The object is already active, so the component wakes inside this call and asserts once that
    // it has no animator.
    auto legacy = object->AddComponent<VoTransitionAnimatorLegacy>();
    EXPECT_EQ(TakeAssertions().size(), 1u);
    auto done = Await(legacy->StartTransitionIn());  // asserts, and the wait ends: nothing plays
    Frames(2);
    EXPECT_TRUE(*done);
}

}  // namespace
