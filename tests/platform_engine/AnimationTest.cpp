// The animation stand-in: graph nodes and their handles, graph evaluation,
// timeline players, the state-machine animator and the frame's animators step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Animator.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PlayableStats.h"
#include "platform/engine/Playables.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Timeline.h"
#include "platform/engine/World.h"

using namespace platform;

namespace {

// Drives playable graphs, timeline players and animators by hand or through FrameDriver, and
// checks the order of their notifications as well as their times. Probes placed in graphs, clips,
// tracks and states append a line to one static log. The tests empty it with TakeLog, so each
// expected list covers just what happened since the last take. The log outlives a test, which is
// why the fixture clears it in SetUp. Steps are mostly 0.125 or 0.25, which a double holds
// exactly, so many times can be compared without a tolerance.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Writes each notification it gets as a line that begins with its name. Numbers are cut to four
// characters, not rounded: 1.125 becomes "1.12".
struct Probe : PlayableBehaviour {
    explicit Probe(std::string name) : name(std::move(name)) {}
    std::string name;
    void OnBehaviourPlay(Playable, const FrameInfo&) override { Log().push_back(name + ".play"); }
    void OnBehaviourPause(Playable p, const FrameInfo&) override {
        const Playable root = p.GetGraph().GetRootPlayable(0);
        // The pause line also carries the root's time, which shows whether the clock had already
        // moved when the clip was left. With no valid root it reads "-1.0".
        Log().push_back(name + ".pause@" + std::to_string(root.IsValid() ? root.GetTime() : -1.0).substr(0, 4));
    }
    void PrepareFrame(Playable, const FrameInfo& info) override {
        Log().push_back(name + ".prepare " + std::to_string(info.deltaTime).substr(0, 4));
    }
    void ProcessFrame(Playable, const FrameInfo&, EngineObject* data) override {
        // The data is the object bound to the output; "-" stands for none.
        Log().push_back(name + ".process " + (data ? data->GetName() : std::string("-")));
    }
};

// A clip asset whose node carries a probe of its name.
struct ProbeAsset : PlayableAsset {
    explicit ProbeAsset(std::string name) : PlayableAsset(std::move(name)) {}
    Playable CreatePlayable(PlayableGraph& graph, SceneObject*) override {
        return graph.CreateScriptPlayable(std::make_shared<Probe>(GetName()));
    }
};

// A track whose mixer is a probe with one input for each clip. The mixer logs under the track's
// name, the clips under their own.
struct ProbeTrack : TrackAsset {
    explicit ProbeTrack(std::string name) : TrackAsset(std::move(name)) {}
    Playable CreateTrackMixer(PlayableGraph& graph, SceneObject*, int inputs) override {
        return graph.CreateScriptPlayable(std::make_shared<Probe>(GetName()), inputs);
    }
    // The track is bound to a SceneObject, so the object given to SetGenericBinding is what the
    // mixer gets as data.
    const std::type_info* GetBindingType() const override { return &typeid(SceneObject); }
};

class AnimationTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        enginetest::EngineTest::SetUp();
        Log().clear();
    }
    // Hands over the lines so far and leaves the log empty in one step.
    std::vector<std::string> TakeLog() { return std::exchange(Log(), {}); }
};

AnimatorState State(std::string name, float length, bool loop) {
    AnimatorState state;
    state.name = std::move(name);
    state.length = length;
    state.loop = loop;
    return state;
}

// By default a transition waits for no exit time and has no duration, so it depends on its
// conditions alone and switches at once.
AnimatorTransition Transition(std::string from, std::string to, std::vector<AnimatorCondition> conditions,
                              bool hasExitTime = false, float duration = 0.0f) {
    AnimatorTransition transition;
    transition.from = std::move(from);
    transition.to = std::move(to);
    transition.conditions = std::move(conditions);
    transition.hasExitTime = hasExitTime;
    transition.duration = duration;
    return transition;
}

}  // namespace

TEST_F(AnimationTest, HandlesKnowWhenTheirNodeOrGraphIsGone) {
    PlayableGraph graph = PlayableGraph::Create("g");
    Playable a = graph.CreatePlayable();
    // A copied handle names the same node and does not keep it alive, so destroying through one
    // ends both.
    Playable copy = a;
    a.Destroy();
    EXPECT_FALSE(copy.IsValid());
    EXPECT_THROW(copy.GetTime(), std::logic_error);
    // The freed slot is reused under a new generation: the old handle stays dead.
    Playable b = graph.CreatePlayable();
    // Same slot, other generation: comparing the index alone would make the old handle seem alive
    // again.
    EXPECT_EQ(b.GetHandle().index, copy.GetHandle().index);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_TRUE(b.IsValid());
    // The nodes go with their graph, and their handles turn invalid without being touched.
    graph.Destroy();
    EXPECT_FALSE(b.IsValid());
    EXPECT_FALSE(graph.IsValid());
    copy.Destroy();  // nothing for a gone node
}

TEST_F(AnimationTest, EvaluationAdvancesPlayingNodesAndCallsParentsFirst) {
    PlayableGraph graph = PlayableGraph::Create();
    auto target = SceneObject::Create("Target", scene.get())->AddComponent<Animator>();
    // The probes log the name of the data they are handed, and "Target" is what the process lines
    // below look for.
    target->SetName("Target");
    Playable root = graph.CreateScriptPlayable(std::make_shared<Probe>("root"));
    Playable fast = graph.CreateScriptPlayable(std::make_shared<Probe>("fast"));
    Playable paused = graph.CreateScriptPlayable(std::make_shared<Probe>("paused"));
    Playable under = graph.CreateScriptPlayable(std::make_shared<Probe>("under"));
    root.AddInput(fast);
    root.AddInput(paused);
    paused.AddInput(under);
    // Speed scales the step of this node: 0.25 at speed 2 gives 0.5, which is also the delta its
    // probe sees.
    fast.SetSpeed(2.0);
    // A paused node holds up all that is below it. Its child under is not paused itself, yet it
    // neither advances nor is notified.
    paused.Pause();
    graph.CreateAnimationOutput("out", target).SetSourcePlayable(root);
    // Drops whatever was logged while the graph was put together.
    TakeLog();

    graph.Evaluate(0.25f);
    EXPECT_DOUBLE_EQ(root.GetTime(), 0.25);
    EXPECT_DOUBLE_EQ(fast.GetTime(), 0.5);
    EXPECT_DOUBLE_EQ(paused.GetTime(), 0.0);
    EXPECT_DOUBLE_EQ(under.GetTime(), 0.0);
    // Two full passes: all nodes are prepared before the first one is processed, and in each pass
    // the parent comes before its input.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"root.prepare 0.25", "fast.prepare 0.50", "root.process Target",
                                                   "fast.process Target"}));
    // Play and pause notify only on a change.
    paused.Pause();
    paused.Play();
    paused.Play();
    // Of the three calls only the first Play changes the state, so there is a single line.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"paused.play"}));
}

TEST_F(AnimationTest, ClipNodesPoseTheTargetLoopingOrClamped) {
    auto object = SceneObject::Create("Posed", scene.get());
    auto animator = object->AddComponent<Animator>();
    // Writes the time it is sampled at into x, so the position shows which time the clip was posed
    // with.
    auto sampler = [](SceneObject& target, float time) { target.SetLocalPosition({time, 0.0f, 0.0f}); };
    auto once = std::make_shared<AnimationClip>("once", 1.0f, false, sampler);
    auto loop = std::make_shared<AnimationClip>("loop", 1.0f, true, sampler);
    PlayableGraph graph = PlayableGraph::Create();
    AnimationPlayableOutput output = graph.CreateAnimationOutput("Animation Output", animator);
    Playable onceNode = graph.CreateAnimationClipPlayable(once);
    Playable loopNode = graph.CreateAnimationClipPlayable(loop);
    EXPECT_DOUBLE_EQ(onceNode.GetDuration(), 1.0);
    output.SetSourcePlayable(onceNode);
    graph.Evaluate(1.5f);
    // 1.5 s into a clip of 1 s that does not loop holds the end, x = 1.
    EXPECT_FLOAT_EQ(object->GetLocalPosition().x, 1.0f);
    output.SetSourcePlayable(loopNode);
    graph.Evaluate(1.25f);
    // 1.25 wraps to 0.25. The node did not advance while it was unconnected: with the first 1.5 s
    // added it would stand at 2.75 and pose at 0.75.
    EXPECT_FLOAT_EQ(object->GetLocalPosition().x, 0.25f);
    EXPECT_EQ(output.GetName(), "Animation Output");
}

TEST_F(AnimationTest, GraphsInGameTimeStepInTheFrameAndManualOnesDoNot) {
    PlayableGraph game = PlayableGraph::Create();
    PlayableGraph manual = PlayableGraph::Create();
    manual.SetTimeUpdateMode(DirectorUpdateMode::Manual);
    auto target = SceneObject::Create("T", scene.get())->AddComponent<Animator>();
    Playable a = game.CreatePlayable();
    Playable b = manual.CreatePlayable();
    game.CreateAnimationOutput("o", target).SetSourcePlayable(a);
    manual.CreateAnimationOutput("o", target).SetSourcePlayable(b);
    game.Play();
    // The manual graph is playing too, so only its update mode keeps it from stepping.
    manual.Play();
    FrameDriver::RunFrames(2, 0.125f);
    // Two frames of 0.125 s.
    EXPECT_DOUBLE_EQ(a.GetTime(), 0.25);
    EXPECT_DOUBLE_EQ(b.GetTime(), 0.0);
    // Stopping keeps the node and its time; the next frame just adds nothing.
    game.Stop();
    FrameDriver::RunFrame(0.125f);
    EXPECT_DOUBLE_EQ(a.GetTime(), 0.25);
    // The reset destroys graphs the test never destroyed itself, and their handles turn invalid.
    World::Reset();
    EXPECT_EQ(PlayableGraph::LiveGraphCount(), 0);
    EXPECT_FALSE(a.IsValid());
}

namespace {
// Logs its name when its graph is evaluated and runs a hook the first time.
struct HookProbe : PlayableBehaviour {
    HookProbe(std::string name, std::function<void()> hook) : name(std::move(name)), hook(std::move(hook)) {}
    std::string name;
    std::function<void()> hook;
    void PrepareFrame(Playable, const FrameInfo&) override {
        Log().push_back(name);
        // The hook is taken out before it runs, so it cannot run a second time, not even if it
        // causes another evaluation.
        if (auto run = std::exchange(hook, nullptr)) run();
    }
};

// A graph with one probe that logs the graph's name. It does not play until the caller starts it.
PlayableGraph HookedGraph(const std::string& name, const std::shared_ptr<Animator>& target,
                          std::function<void()> hook = nullptr) {
    PlayableGraph graph = PlayableGraph::Create(name);
    Playable root = graph.CreateScriptPlayable(std::make_shared<HookProbe>(name, std::move(hook)));
    graph.CreateAnimationOutput("o", target).SetSourcePlayable(root);
    return graph;
}
}  // namespace

TEST_F(AnimationTest, FrameStepVisitsOnlyPlayingGraphsInCreationOrder) {
    auto target = SceneObject::Create("T", scene.get())->AddComponent<Animator>();
    std::vector<PlayableGraph> stopped;
    // Created first, so these 40 come before all the others in order and would show up in the
    // visit count if the step looked at them.
    for (int i = 0; i < 40; ++i) stopped.push_back(HookedGraph("s" + std::to_string(i), target));
    // Declared ahead because the hook of a captures them by reference; they are assigned below,
    // before the first frame runs the hook.
    PlayableGraph c, d, e, manual, made;
    // a, first in order, starts d, stops c, destroys e (which still plays
    // this frame), makes a graph that waits for the next frame and turns the
    // manual graph to game time, which also waits.
    PlayableGraph a = HookedGraph("a", target, [&] {
        d.Play();
        c.Stop();
        e.Destroy();
        made = HookedGraph("new", target);
        made.Play();
        manual.SetTimeUpdateMode(DirectorUpdateMode::GameTime);
    });
    c = HookedGraph("c", target);
    d = HookedGraph("d", target);
    e = HookedGraph("e", target);
    manual = HookedGraph("m", target);
    manual.SetTimeUpdateMode(DirectorUpdateMode::Manual);
    PlayableGraph z = HookedGraph("z", target);
    // d is left out on purpose: the hook of a starts it in the middle of the step.
    for (PlayableGraph* graph : {&a, &c, &e, &manual, &z}) graph->Play();
    const uint64_t before = detail::PlayableGraphStepVisits();
    FrameDriver::RunFrame(0.125f);
    // c was stopped before its turn and is skipped, while d was started before its turn and still
    // plays. The new graph and the former manual one wait. That makes four visits.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a", "d", "e", "z"}));
    EXPECT_EQ(detail::PlayableGraphStepVisits() - before, 4u);
    EXPECT_FALSE(e.IsValid());
    FrameDriver::RunFrame(0.125f);
    // Now both that waited take part, each at its place by creation: "m" before "z", "new" at the
    // end. e is gone. Five more visits bring the count to 9.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a", "d", "m", "z", "new"}));
    EXPECT_EQ(detail::PlayableGraphStepVisits() - before, 9u);
    // Stopped ones are never visited, however many there are.
    for (PlayableGraph* graph : {&a, &d, &manual, &z, &made}) graph->Stop();
    FrameDriver::RunFrame(0.125f);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(detail::PlayableGraphStepVisits() - before, 9u);
    stopped[17].Play();
    stopped[3].Play();
    FrameDriver::RunFrame(0.125f);
    // Started as 17 and then 3 but visited as 3 and then 17: the order is that of creation, not
    // that of Play. Two visits bring the count to 11.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"s3", "s17"}));
    EXPECT_EQ(detail::PlayableGraphStepVisits() - before, 11u);
}

TEST_F(AnimationTest, TimelinePlayerNotifiesInTheWrittenOrder) {
    auto timeline = std::make_shared<TimelineAsset>("tl");
    auto t1 = std::make_shared<ProbeTrack>("t1");
    auto t2 = std::make_shared<ProbeTrack>("t2");
    t1->CreateClip(std::make_shared<ProbeAsset>("a"), 0.0, 1.0);
    t1->CreateClip(std::make_shared<ProbeAsset>("b"), 1.0, 1.0);
    // Overlaps both clips of the first track: a lasts from 0 to 1, b from 1 to 2 and c from 0.5 to
    // 1.5.
    t2->CreateClip(std::make_shared<ProbeAsset>("c"), 0.5, 1.0);
    timeline->AddTrack(t1);
    timeline->AddTrack(t2);
    auto object = SceneObject::Create("Director", scene.get());
    auto bound = SceneObject::Create("Bound", scene.get());
    auto player = object->AddComponent<TimelinePlayer>();
    player->SetPlayableAsset(timeline);
    player->SetTimeUpdateMode(DirectorUpdateMode::Manual);
    // Only t1 is bound, so t2's mixer is processed without data.
    player->SetGenericBinding(t1.get(), bound);
    // The length is the end of the last clip: b starts at 1 and lasts 1.
    EXPECT_DOUBLE_EQ(player->GetDuration(), 2.0);
    player->Play();
    player->Evaluate();
    // At time 0 only a is in. c starts at 0.5, but its track's mixer is processed all the same.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a.play", "a.prepare 0.00", "t1.process Bound", "t2.process -"}));
    player->SetTime(1.25);
    player->Evaluate();
    // The jump to 1.25 leaves a and enters b and c. The clip that is left is notified before the
    // new ones, and its line already shows the new time. The prepare delta is the whole jump from
    // 0.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a.pause@1.25", "b.play", "c.play", "b.prepare 1.25",
                                                   "c.prepare 1.25", "t1.process Bound", "t2.process -"}));
    EXPECT_FLOAT_EQ(player->GetGraph().GetRootPlayable(0).GetTime(), 1.25f);
    player->Pause();
    // Pausing the player reaches the clips that are in at that time; a was left before and gets no
    // second line.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"b.pause@1.25", "c.pause@1.25"}));
}

TEST_F(AnimationTest, TimelineWrapModes) {
    auto timeline = std::make_shared<TimelineAsset>("tl");
    auto track = std::make_shared<ProbeTrack>("t");
    track->CreateClip(std::make_shared<ProbeAsset>("a"), 0.0, 1.0);
    timeline->AddTrack(track);
    auto player = SceneObject::Create("D", scene.get())->AddComponent<TimelinePlayer>();
    player->SetPlayableAsset(timeline);
    // Counts how often the clip was entered and empties the log on the way, so each mode is
    // counted from zero.
    auto played = [&] {
        int count = 0;
        for (const auto& line : TakeLog()) count += line == "a.play" ? 1 : 0;
        return count;
    };

    // Hold: the clip that ends with the timeline stays in at the end.
    player->Play();
    // 12 frames of 0.125 s are 1.5 s, half a second past the end of the timeline.
    FrameDriver::RunFrames(12, 0.125f);
    EXPECT_EQ(player->GetState(), PlayState::Playing);
    EXPECT_EQ(played(), 1);

    // Loop: the clip is left and entered again at each wrap.
    player->Stop();
    player->SetExtrapolationMode(DirectorWrapMode::Loop);
    player->Play();
    FrameDriver::RunFrames(20, 0.125f);  // 2.5 s
    // In 2.5 s the clip of 1 s is entered at 0, 1 and 2, and the player stands at 0.5 of the third
    // round.
    EXPECT_EQ(played(), 3);
    EXPECT_NEAR(player->GetTime(), 0.5, 1e-9);

    // None: past the end the clip is left forward and the player stops at 0.
    player->Stop();
    // Stopping may itself notify the clip, and such a line must not be taken for the pause looked
    // for below.
    TakeLog();
    player->SetExtrapolationMode(DirectorWrapMode::None);
    player->Play();
    FrameDriver::RunFrames(9, 0.125f);
    EXPECT_EQ(player->GetState(), PlayState::Paused);
    EXPECT_DOUBLE_EQ(player->GetTime(), 0.0);
    const auto log = TakeLog();
    // Nine frames are 1.125 s, cut to "1.12" in the log. The clip thus sees the time past the end
    // when it is left, before the player goes back to 0.
    EXPECT_NE(std::find(log.begin(), log.end(), "a.pause@1.12"), log.end());
}

TEST_F(AnimationTest, NameHashIsStableFnv1a) {
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int32_t>(2166136261u));
    // FNV-1a xors each byte into the hash and then multiplies by the prime 16777619. The cast
    // keeps the 32 bits and only reads them as signed, as the hash is returned as int32_t.
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<int32_t>(0xe40c292cu));
    EXPECT_NE(Animator::StringToHash("Idle"), Animator::StringToHash("idle"));
}

namespace {
// Logs when its state is entered and updated. The time is the normalized one, in lengths of the
// state and not in seconds.
struct StateProbe : StateMachineBehaviour {
    explicit StateProbe(std::string name) : name(std::move(name)) {}
    std::string name;
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { Log().push_back(name + ".enter"); }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& info, int) override {
        Log().push_back(name + ".update " + std::to_string(info.normalizedTime).substr(0, 4));
    }
};
}  // namespace

TEST_F(AnimationTest, StateMachineRunsTransitionsOnParametersAndExitTime) {
    auto controller = std::make_shared<AnimatorController>("c");
    AnimatorState idle = State("Idle", 1.0f, true);
    idle.behaviours.push_back(std::make_shared<StateProbe>("Idle"));
    AnimatorState hit = State("Hit", 0.5f, false);
    hit.behaviours.push_back(std::make_shared<StateProbe>("Hit"));
    AnimatorState done = State("Done", 1.0f, false);
    controller->AddState(idle);
    controller->AddState(hit);
    controller->AddState(done);
    controller->AddParameter("Go", AnimatorParameterType::Trigger);
    controller->AddParameter("Level", AnimatorParameterType::Int);
    // Both conditions have to hold at once, and Greater is strict: a Level of 1 is not enough, 2
    // is.
    controller->AddTransition(Transition(
        "Idle", "Hit", {{AnimatorConditionMode::If, "Go", 0.0f}, {AnimatorConditionMode::Greater, "Level", 1.0f}}));
    // No conditions: the state is left by exit time alone, over 0.25 s.
    controller->AddTransition(Transition("Hit", "Done", {}, true, 0.25f));
    auto animator = SceneObject::Create("A", scene.get())->AddComponent<Animator>();
    animator->SetController(controller);

    animator->Update(0.25f);
    // The first update enters the state that was added first and advances it in the same call:
    // 0.25 s of a length of 1 s.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Idle.enter", "Idle.update 0.25"}));
    animator->SetTrigger("Go");
    animator->Update(0.25f);  // the int condition does not hold: the trigger waits
    // A trigger can be read like a bool and stays set until a transition uses it up.
    EXPECT_TRUE(animator->GetBool("Go"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    animator->SetInteger("Level", 2);
    animator->Update(0.25f);
    // The transition has been taken, and that has reset the trigger.
    EXPECT_FALSE(animator->GetBool("Go"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
    // A state answers to its short name and to the one with the layer in front.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Hit"));
    TakeLog();
    // Exit time reached: a transition of 0.25 s runs with the next state.
    animator->Update(0.5f);
    // During the transition Hit is still the current state and Done the next one.
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Done"));
    animator->Update(0.25f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Done"));
    // Done's time began with the transition and not with its end: the last update's 0.25 s of a
    // length of 1 s.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);

    EXPECT_TRUE(animator->Play("Idle"));
    // An unknown name is refused with false and leaves the current state as it was.
    EXPECT_FALSE(animator->Play("Nowhere"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimationTest, AnimatorsStepInTheFrameWithTheirSpeed) {
    auto controller = std::make_shared<AnimatorController>("c");
    controller->AddState(State("S", 2.0f, false));
    auto animator = SceneObject::Create("A", scene.get())->AddComponent<Animator>();
    animator->SetController(controller);
    animator->SetSpeed(2.0f);
    FrameDriver::RunFrames(2, 0.25f);
    // Two frames of 0.25 s at speed 2 make 1 s, half of the state's 2 s.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    animator->SetController(nullptr);
    FrameDriver::RunFrame(0.25f);
    // An animator without a controller has no layers, and the frame before this check goes through
    // with it in that state.
    EXPECT_EQ(animator->GetLayerCount(), 0);
}

// Zero-length mode: a state's exit, a held timeline and a graph all reach
// their end in one frame; the game clock keeps its own time, a paused clock
// still holds scaled animations, and a reset turns the mode off.
TEST_F(AnimationTest, ZeroLengthModeEndsEveryAnimationInOneFrame) {
    auto controller = std::make_shared<AnimatorController>("c");
    controller->AddState(State("Hit", 2.0f, false));
    controller->AddState(State("Done", 5.0f, false));
    controller->AddTransition(Transition("Hit", "Done", {}, true));
    auto animator = SceneObject::Create("A", scene.get())->AddComponent<Animator>();
    animator->SetController(controller);
    auto timeline = std::make_shared<TimelineAsset>("tl");
    auto track = std::make_shared<ProbeTrack>("t");
    // Much longer than the frame, so the player can reach its end only if the step is at least 30
    // s.
    track->CreateClip(std::make_shared<ProbeAsset>("a"), 0.0, 30.0);
    timeline->AddTrack(track);
    auto player = SceneObject::Create("D", scene.get())->AddComponent<TimelinePlayer>();
    player->SetPlayableAsset(timeline);
    player->Play();
    PlayableGraph graph = PlayableGraph::Create();
    Playable node = graph.CreatePlayable();
    graph.CreateAnimationOutput("o", animator).SetSourcePlayable(node);
    graph.Play();

    // Switched on after everything was started, so animations already running are covered.
    AnimationClock::SetZeroLength(true);
    FrameDriver::RunFrame(0.125f);
    // The game clock moves by the frame's own 0.125 s, not by the step of the animations.
    EXPECT_DOUBLE_EQ(Time::GetTime(), 0.125);
    EXPECT_GE(player->GetTime(), 30.0);
    // A timeline that holds its end goes on playing there, as it does without the mode.
    EXPECT_EQ(player->GetState(), PlayState::Playing);
    EXPECT_DOUBLE_EQ(node.GetTime(), AnimationClock::ZeroLengthStep);
    // Two frames for two states in a row: by the second one Hit has been left and Done has reached
    // its own end too. The graph's node gets its second step with it.
    FrameDriver::RunFrame(0.125f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Done"));
    EXPECT_GE(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);

    Time::SetTimeScale(0.0f);
    FrameDriver::RunFrame(0.125f);
    // Of the three frames only the two unpaused ones added a step.
    EXPECT_DOUBLE_EQ(node.GetTime(), 2.0 * AnimationClock::ZeroLengthStep);
    Time::SetTimeScale(1.0f);

    World::Reset();
    EXPECT_FALSE(AnimationClock::IsZeroLength());
    // With the mode off a delta comes back unchanged.
    EXPECT_FLOAT_EQ(AnimationClock::ScaledDelta(0.125f), 0.125f);
}

TEST_F(AnimationTest, ClockTimesFollowTheGameClockOrStepOncePerFrameInZeroLengthMode) {
    FrameDriver::RunFrame(0.125f);
    EXPECT_DOUBLE_EQ(AnimationClock::GetTime(), Time::GetTime());
    EXPECT_FLOAT_EQ(AnimationClock::GetDeltaTime(), 0.125f);
    // Outside the mode a span of game time is passed on as it is; once it is on, the same call
    // gives 0, so waits measured this way end at once.
    EXPECT_FLOAT_EQ(AnimationClock::GameSeconds(0.75f), 0.75f);

    // Read in the Update and LateUpdate phases, either side of the animators step.
    std::vector<std::pair<double, double>> seen;
    FrameDriver::AddHook(FrameHook::Update,
                         [&] { seen.emplace_back(AnimationClock::GetTime(), AnimationClock::GetUnscaledTime()); });
    FrameDriver::AddHook(FrameHook::LateUpdate,
                         [&] { seen.emplace_back(AnimationClock::GetTime(), AnimationClock::GetUnscaledTime()); });
    AnimationClock::SetZeroLength(true);
    EXPECT_DOUBLE_EQ(AnimationClock::GetTime(), 0.125);  // goes on from the game clock
    EXPECT_FLOAT_EQ(AnimationClock::GameSeconds(0.75f), 0.0f);
    FrameDriver::RunFrame(0.125f);
    FrameDriver::RunFrame(0.125f);
    Time::SetTimeScale(0.0f);
    FrameDriver::RunFrame(0.125f);
    FrameDriver::RunFrame(0.125f);
    Time::SetTimeScale(1.0f);
    const double step = AnimationClock::ZeroLengthStep;
    // A frame's step counts from its beginning, as the game clock's delta does;
    // a paused frame gives scaled time none.
    const std::vector<std::pair<double, double>> expected{
        {0.125 + step, 0.125 + step},         {0.125 + step, 0.125 + step},
        {0.125 + 2 * step, 0.125 + 2 * step}, {0.125 + 2 * step, 0.125 + 2 * step},
        {0.125 + 2 * step, 0.125 + 3 * step}, {0.125 + 2 * step, 0.125 + 3 * step},
        {0.125 + 2 * step, 0.125 + 4 * step}, {0.125 + 2 * step, 0.125 + 4 * step}};
    // Four frames with two readings each give eight pairs. The readings of one frame agree, so the
    // animators step between them does not move the clock. Scaled time stays at two steps in the
    // paused frames while unscaled time goes on to four.
    EXPECT_EQ(seen, expected);
    EXPECT_DOUBLE_EQ(AnimationClock::GetTime(), 0.125 + 2 * step);  // after the frame, as in it
    EXPECT_FLOAT_EQ(AnimationClock::GetDeltaTime(), AnimationClock::ZeroLengthStep);

    // Back to the start: the game clock's times again.
    World::Reset();
    FrameDriver::RunFrame(0.125f);
    // The reset has put the clock back to 0 and turned the mode off, so one frame reads as its
    // 0.125 s.
    EXPECT_DOUBLE_EQ(AnimationClock::GetTime(), 0.125);
    EXPECT_FLOAT_EQ(AnimationClock::GetUnscaledDeltaTime(), 0.125f);
}

TEST_F(AnimationTest, EaseInOutCurveIsFlatAtBothEnds) {
    const AnimationCurve curve = AnimationCurve::EaseInOut(0.0f, 0.0f, 2.0f, 10.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(-1.0f), 0.0f);
    // Halfway in time is halfway in value: from (0, 0) to (2, 10) that is 5 at 1. Before the first
    // and after the last key the end values hold.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 5.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(3.0f), 10.0f);
    // A straight line would read 1 at 0.2, so a smaller value shows the flat start.
    EXPECT_LT(curve.Evaluate(0.2f), 1.0f);  // slow start
}

namespace {

// A probe that gives the player another timeline from inside one of its
// notifications, as a clip that starts another animation of its animator does.
struct ReplacingProbe : Probe {
    ReplacingProbe(std::string name, std::string when, std::function<void()> replace)
        : Probe(std::move(name)), when(std::move(when)), replace(std::move(replace)) {}
    std::string when;
    std::function<void()> replace;
    // Compares by content, as when is a string. Pausing the dropped clips does not call replace
    // again unless "pause" is the awaited notification.
    void Notified(const char* what) {
        if (when == what) replace();
    }
    void OnBehaviourPlay(Playable p, const FrameInfo& info) override {
        // The line is logged before the replacement, so "r.play" stands ahead of the pauses that
        // the replacement causes.
        Probe::OnBehaviourPlay(p, info);
        Notified("play");
    }
    void OnBehaviourPause(Playable p, const FrameInfo& info) override {
        Probe::OnBehaviourPause(p, info);
        Notified("pause");
    }
    void PrepareFrame(Playable p, const FrameInfo& info) override {
        Probe::PrepareFrame(p, info);
        Notified("prepare");
    }
    void ProcessFrame(Playable p, const FrameInfo& info, EngineObject* data) override {
        Probe::ProcessFrame(p, info, data);
        Notified("process");
    }
};

// The clip side of the case: its node, named "r", waits for the given notification and then
// replaces the timeline.
struct ReplacingAsset : PlayableAsset {
    ReplacingAsset(std::string when, std::function<void()> replace)
        : PlayableAsset("r"), when(std::move(when)), replace(std::move(replace)) {}
    std::string when;
    std::function<void()> replace;
    Playable CreatePlayable(PlayableGraph& graph, SceneObject*) override {
        return graph.CreateScriptPlayable(std::make_shared<ReplacingProbe>(GetName(), when, replace));
    }
};

// The same for the mixer, named "rt". Processing reaches the mixer and not the clips, so the
// "process" case is set off from here.
struct ReplacingTrack : TrackAsset {
    ReplacingTrack(std::string when, std::function<void()> replace)
        : TrackAsset("rt"), when(std::move(when)), replace(std::move(replace)) {}
    std::string when;
    std::function<void()> replace;
    Playable CreateTrackMixer(PlayableGraph& graph, SceneObject*, int inputs) override {
        return graph.CreateScriptPlayable(std::make_shared<ReplacingProbe>(GetName(), when, replace), inputs);
    }
};

struct ReplacedCase {
    const char* when;
    // A time above 0 means that the player is first evaluated at 0, so that the clips are in
    // before the one under test.
    double time;  // of the evaluation in which the notification comes
    std::vector<std::string> log;
};

// AnimationTest takes no parameter, so the parameter interface is added to it here; this is what
// TEST_P and GetParam need.
class TimelineReplacedFromItsOwnClip : public AnimationTest, public ::testing::WithParamInterface<ReplacedCase> {};

}  // namespace

TEST_P(TimelineReplacedFromItsOwnClip, StopsTheWalkOfTheDroppedGraphAndPlaysTheNewOne) {
    auto object = SceneObject::Create("Director", scene.get());
    auto player = object->AddComponent<TimelinePlayer>();
    // Manual mode, so notifications come only from the calls below and not from a frame.
    player->SetTimeUpdateMode(DirectorUpdateMode::Manual);
    auto other = std::make_shared<TimelineAsset>("other");
    auto otherTrack = std::make_shared<ProbeTrack>("ot");
    otherTrack->CreateClip(std::make_shared<ProbeAsset>("o"), 0.0, 1.0);
    other->AddTrack(otherTrack);
    // Holds other by value and the player by reference; the player outlives every call, as both
    // live in the test body.
    const auto replace = [&player, other] { player->SetPlayableAsset(other); };

    auto timeline = std::make_shared<TimelineAsset>("tl");
    auto first = std::make_shared<ReplacingTrack>(GetParam().when, replace);
    first->CreateClip(std::make_shared<ReplacingAsset>(GetParam().when, replace), 0.0, 1.0);
    // Starts together with the replacing clip but lasts longer, so part of the same track is still
    // to be visited when the replacement comes.
    first->CreateClip(std::make_shared<ProbeAsset>("b"), 0.0, 2.0);
    // A second track shows that the walk also ends across tracks and not just within the first.
    auto second = std::make_shared<ProbeTrack>("t2");
    second->CreateClip(std::make_shared<ProbeAsset>("c"), 0.0, 2.0);
    timeline->AddTrack(first);
    timeline->AddTrack(second);
    player->SetPlayableAsset(timeline);
    player->Play();
    // For the "pause" case: r is entered at 0 and, lasting only until 1, is left by the jump to
    // 1.5. The first evaluation's lines are dropped.
    if (GetParam().time > 0.0) {
        player->Evaluate();
        TakeLog();
        player->SetTime(GetParam().time);
    }
    player->Evaluate();
    // The clips of the dropped graph are paused as it goes, then nothing of it runs.
    EXPECT_EQ(TakeLog(), GetParam().log);
    EXPECT_EQ(player->GetPlayableAsset(), other);
    player->Play();
    player->SetTime(0.25);
    player->Evaluate();
    // The new timeline runs from a clean start: its one clip is entered and prepared, its unbound
    // mixer gets no data, and no line of the old clips is mixed in.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"o.play", "o.prepare 0.25", "ot.process -"}));
}

// The logs show how far each walk got. With "play" only r has been entered, so b and c have
// nothing to pause. With "prepare" all three are in, but b and c are never prepared. With "pause"
// r has its line once, though the drop comes from inside it. With "process" the first mixer is
// reached and t2's is not. The last argument names each test after its case, so the names must
// differ and be valid in a test name.
INSTANTIATE_TEST_SUITE_P(Notifications, TimelineReplacedFromItsOwnClip,
                         ::testing::Values(ReplacedCase{"play", 0.0, {"r.play", "r.pause@0.00"}},
                                           ReplacedCase{"prepare",
                                                        0.0,
                                                        {"r.play", "b.play", "c.play", "r.prepare 0.00", "r.pause@0.00",
                                                         "b.pause@0.00", "c.pause@0.00"}},
                                           ReplacedCase{"pause", 1.5, {"r.pause@1.50", "b.pause@1.50", "c.pause@1.50"}},
                                           ReplacedCase{"process",
                                                        0.0,
                                                        {"r.play", "b.play", "c.play", "r.prepare 0.00",
                                                         "b.prepare 0.00", "c.prepare 0.00", "rt.process -",
                                                         "r.pause@0.00", "b.pause@0.00", "c.pause@0.00"}}),
                         [](const auto& info) { return std::string(info.param.when); });
