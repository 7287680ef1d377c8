// Behaviour and asset bases, frame records, the timeline replacement and the
// animator state queries.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "engine/core/base/VoExceptions.h"
#include "engine/presentation/VoAnimatorExtensions.h"
#include "engine/presentation/VoTimelineReplacement.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Time.h"

using animtest::AnimationTest;
using animtest::ProbeAsset;
using animtest::ProbeBehaviour;
using animtest::TakeJournal;
using Lines = std::vector<std::string>;

namespace {

// A standalone behaviour takes its range from StandaloneClipData instead of a timeline clip, so it
// can run without an engine timeline. Its journal entries start with "p.".
std::shared_ptr<ProbeBehaviour> Probe(double start, double end) {
    auto probe = std::make_shared<ProbeBehaviour>();
    probe->IsStandalone = true;
    probe->StandaloneClipData = VoTimelineClipData(start, end);
    return probe;
}

}  // namespace

TEST_F(AnimationTest, PlayingTwiceEntersOnceAndPausingTwiceExitsOnce) {
    auto probe = Probe(0.0, 1.0);
    VoTimelineReplacement replacement({probe}, 1.0);
    const VoFrameData frame(true);
    // Enter and exit are sent only when IsPlaying changes, and they come before the play or pause
    // notice; those notices follow each call.
    probe->Play(replacement, frame);
    probe->Play(replacement, frame);
    probe->Pause(replacement, frame);
    probe->Pause(replacement, frame);
    EXPECT_EQ(TakeJournal(), (Lines{"p.enter", "p.play", "p.play", "p.exit fwd", "p.pause", "p.pause"}));
    EXPECT_FALSE(probe->IsPlaying);
}

// The direction of leaving is judged from the root's time. The clip runs from 1 to 1 + 1 = 2, so
// 2.5 leaves forward, while 2.0, exactly at the end, and 1.5 leave backward.
TEST_F(AnimationTest, EngineNodesAreLeftForwardOnlyPastTheClipEnd) {
    struct Case {
        double rootTime;
        const char* exit;
    };
    for (const Case& c : {Case{2.5, "p.exit fwd"}, Case{2.0, "p.exit back"}, Case{1.5, "p.exit back"}}) {
        platform::PlayableGraph graph = platform::PlayableGraph::Create();
        platform::Playable root = graph.CreatePlayable();
        auto probe = std::make_shared<ProbeBehaviour>();
        auto track = std::make_shared<platform::TrackAsset>();
        auto clip = track->CreateClip(nullptr, 1.0, 1.0);  // ends at 2
        probe->TimelineClip = clip;
        platform::Playable node = graph.CreateScriptPlayable(probe);
        root.AddInput(node);
        root.SetTime(c.rootTime);
        // The behaviour has not been entered yet, so this pause writes no exit. Play then enters
        // it, and the second pause is the one with a direction to report.
        node.Pause();
        node.Play();
        node.Pause();
        EXPECT_EQ(TakeJournal(), (Lines{"p.pause", "p.enter", "p.play", c.exit, "p.pause"})) << c.rootTime;
        graph.Destroy();
    }
}

TEST_F(AnimationTest, AssetDurationGivesTheStandaloneClipRange) {
    ProbeAsset asset(0.75);
    auto behaviour = asset.CreateStandaloneBehaviour(nullptr);
    EXPECT_TRUE(behaviour->IsStandalone);
    EXPECT_DOUBLE_EQ(behaviour->StandaloneClipData.Start, 0.0);
    EXPECT_DOUBLE_EQ(behaviour->StandaloneClipData.End, 0.75);
    EXPECT_DOUBLE_EQ(behaviour->StandaloneClipData.Duration, 0.75);
    // A negative duration is not passed on: the getter and the standalone clip both fall back to
    // the engine's default, so the clip does not end before it starts.
    ProbeAsset negative(-1.0);
    EXPECT_DOUBLE_EQ(negative.GetDuration(), platform::PlayableAsset::DefaultDuration);
    EXPECT_DOUBLE_EQ(negative.CreateStandaloneBehaviour(nullptr)->StandaloneClipData.End,
                     platform::PlayableAsset::DefaultDuration);
}

TEST_F(AnimationTest, FrameIdsAreSharedWithinAFrameAndGrowByOneAfterIdleFrames) {
    const VoFrameData a(true);
    const VoFrameData b(true);
    EXPECT_EQ(a.frameId, b.frameId);
    EXPECT_FLOAT_EQ(a.weight, 1.0f);
    EXPECT_EQ(a.evaluationType, platform::FrameEvaluationType::Playback);
    Frames(1);
    const VoFrameData c(true);
    EXPECT_EQ(c.frameId, a.frameId + 1);
    // The counter moves when a record is made in a new frame, not with each frame, so ten idle
    // frames still add just 1.
    Frames(10);
    const VoFrameData d(true);
    EXPECT_EQ(d.frameId, c.frameId + 1);
    // From the engine's record: its id, though the counter still moves.
    Frames(1);
    platform::FrameInfo info;
    info.frameId = 777;
    info.deltaTime = 0.5f;
    info.timeLooped = true;
    const VoFrameData e(info);
    EXPECT_EQ(e.frameId, 777u);
    EXPECT_TRUE(e.timeLooped);
    EXPECT_EQ(VoFrameData(true).frameId, d.frameId + 1);
}

TEST_F(AnimationTest, CustomDeltaTimeReplacesTheRecordsDelta) {
    platform::FrameInfo info;
    info.deltaTime = 0.5f;
    EXPECT_FLOAT_EQ(VoPlayableBehaviour::GetDeltaTime(info), 0.5f);
    // Both values are static, so they replace the delta for each behaviour from here on: the
    // record's 0.5 gives way to 0.125.
    VoPlayableBehaviour::UseCustomDeltaTime = true;
    VoPlayableBehaviour::DeltaTime = 0.125f;
    EXPECT_FLOAT_EQ(VoPlayableBehaviour::GetDeltaTime(info), 0.125f);
    // The engine's prepare call reaches standalone behaviours only.
    platform::PlayableGraph graph = platform::PlayableGraph::Create();
    auto standalone = Probe(0.0, 1.0);
    auto inTimeline = std::make_shared<ProbeBehaviour>();
    inTimeline->name = "t";
    // For a standalone behaviour the prepare call also runs the process step, and both see 0.125.
    // The behaviour named "t" is not standalone and writes nothing.
    standalone->PrepareFrame(graph.CreateScriptPlayable(standalone), info);
    inTimeline->PrepareFrame(graph.CreateScriptPlayable(inTimeline), info);
    EXPECT_EQ(TakeJournal(), (Lines{"p.prepare 0.125", "p.process - 0.125 w1"}));
    graph.Destroy();
}

TEST_F(AnimationTest, ReplacementScalesTheDeltaBySpeedAndBindsTheGenericBinding) {
    auto bound = platform::SceneObject::Create("Bound", scene.get());
    auto probe = Probe(0.0, 1.0);
    probe->GenericBinding = bound;
    VoTimelineReplacement replacement({probe}, 1.0);
    // Speed scales the step before it is used: 0.1 x 2 = 0.2 reaches the clock, the prepare call
    // and the process call alike. Entering by time writes "p.enter" without a "p.play".
    replacement.SetSpeed(2.0);
    replacement.Evaluate(0.1);
    EXPECT_DOUBLE_EQ(replacement.GetTime(), 0.2);
    EXPECT_EQ(TakeJournal(), (Lines{"p.enter", "p.prepare 0.2", "p.process Bound 0.2 w1"}));
}

TEST_F(AnimationTest, ReplacementEntersAndLeavesTheClipRange) {
    auto probe = Probe(0.0, 1.0);
    VoTimelineReplacement replacement({probe}, 1.0);
    // The clock goes to 0.5, 1, 1.5 and 2. The first step writes enter, prepare and process as
    // entries 0 to 2, the second prepare and process as 3 and 4, so the exit at 1.5, the first
    // time past the end, is entry 5.
    replacement.Evaluate(0.5);
    replacement.Evaluate(0.5);  // at 1: still inside
    replacement.Evaluate(0.5);
    replacement.Evaluate(0.5);
    Lines lines = TakeJournal();
    Lines transitions;
    for (const auto& line : lines)
        if (line.find(".enter") != std::string::npos || line.find(".exit") != std::string::npos)
            transitions.push_back(line);
    EXPECT_EQ(transitions, (Lines{"p.enter", "p.exit fwd"}));
    EXPECT_EQ(lines[3], "p.prepare 0.5");  // at 1 s still inside: no notification
    EXPECT_EQ(lines[5], "p.exit fwd");

    // A clip of length 0 is never entered but still prepared and processed.
    auto zero = Probe(0.0, 0.0);
    VoTimelineReplacement empty({zero}, 0.0);
    empty.Evaluate(0.25);
    EXPECT_EQ(TakeJournal(), (Lines{"p.prepare 0.25", "p.process - 0.25 w1"}));
}

TEST_F(AnimationTest, ReplacementPlayStatesAndItsMissingEngineNode) {
    auto probe = Probe(0.0, 1.0);
    VoTimelineReplacement replacement({probe}, 1.0);
    replacement.SetPlayState(VoPlayState::Paused);
    EXPECT_TRUE(TakeJournal().empty());
    replacement.SetPlayState(VoPlayState::Playing);
    // Repeating the state sends no second notice, unlike calling Play on the behaviour itself.
    replacement.SetPlayState(VoPlayState::Playing);
    EXPECT_EQ(TakeJournal(), (Lines{"p.enter", "p.play"}));
    // The value is stored before it is refused, so a caller that catches the exception must not
    // expect the old state back.
    EXPECT_THROW(replacement.SetPlayState(VoPlayState::Delayed), VoArgumentOutOfRangeException);
    EXPECT_EQ(replacement.GetPlayState(), VoPlayState::Delayed);
    // The plus turns each captureless lambda into a plain function pointer, which gives both
    // entries one type for the braced list.
    for (auto call : {+[](VoTimelineReplacement& r) { (void)r.GetHandle(); },
                      +[](VoTimelineReplacement& r) { (void)r.GetPlayable(); }}) {
        try {
            call(replacement);
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Not valid when !IsEnginePlayable");
        }
    }
    EXPECT_FALSE(replacement.IsEnginePlayable());
    EXPECT_TRUE(replacement.IsValid());
    EXPECT_FALSE(VoTimelineReplacement({}, 1.0).IsValid());
}

TEST_F(AnimationTest, StateQueriesOnTheStateMachineAnimator) {
    auto controller = std::make_shared<platform::AnimatorController>("c");
    platform::AnimatorState loop;
    loop.name = "Loop";
    loop.loop = true;
    platform::AnimatorState once;
    once.name = "Once";
    platform::AnimatorState other;
    other.name = "Other";
    controller->AddState(loop);
    controller->AddState(once);
    controller->AddState(other);
    platform::AnimatorTransition toOther;
    // Once lasts 1 s, so it reaches its exit time at 0.5 s. The duration of 10 keeps the
    // transition to Other running for the rest of the test.
    toOther.from = "Once";
    toOther.to = "Other";
    toOther.hasExitTime = true;
    toOther.exitTime = 0.5f;
    toOther.duration = 10.0f;
    controller->AddTransition(toOther);
    auto animator = platform::SceneObject::Create("A", scene.get())->AddComponent<platform::Animator>();
    animator->SetController(controller);
    const int32_t loopHash = platform::Animator::StringToHash("Loop");
    // This hash is of the full path with the layer, the others are of short names; the queries
    // must accept both forms.
    const int32_t onceHash = platform::Animator::StringToHash("Base Layer.Once");
    const int32_t otherHash = platform::Animator::StringToHash("Other");

    // The animator begins in the first state added. A looping state does not count as finished,
    // however many loops have passed.
    animator->Update(5.0f);  // five loops
    EXPECT_TRUE(VoAnimatorExtensions::IsStateActive(animator.get(), loopHash, 0));
    EXPECT_FALSE(VoAnimatorExtensions::IsStateFinished(animator.get(), loopHash, 0));
    // A state that is not active counts as finished, so Once gives true before it has been played.
    EXPECT_TRUE(VoAnimatorExtensions::IsStateFinished(animator.get(), onceHash, 0));
    animator->Play("Once");
    animator->Update(0.75f);  // the transition to Other starts
    // Once is at 0.75 of its second, and a running transition away does not finish it. The next
    // 0.25 takes it to 1, where it counts as finished although the transition goes on.
    EXPECT_FALSE(VoAnimatorExtensions::IsStateFinished(animator.get(), onceHash, 0));
    EXPECT_TRUE(VoAnimatorExtensions::IsTransitioningToState(animator.get(), otherHash, 0));
    EXPECT_FALSE(VoAnimatorExtensions::IsStateFinished(animator.get(), otherHash, 0));
    animator->Update(0.25f);
    EXPECT_TRUE(VoAnimatorExtensions::IsStateFinished(animator.get(), onceHash, 0));
    EXPECT_FALSE(VoAnimatorExtensions::IsStateActive(nullptr, loopHash, 0));
    EXPECT_FALSE(VoAnimatorExtensions::IsTransitioningToState(nullptr, loopHash, 0));
}
