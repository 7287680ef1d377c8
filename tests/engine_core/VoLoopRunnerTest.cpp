/*
 * Exercises the loop runner: loops and child controllers are started into one root controller per
 * phase, and stepping a phase steps its root. Some tests drive the master runner through whole
 * simulated frames, others build a local runner and call StepLoops by hand to control exactly when
 * a body runs. Bodies mostly bump a counter or write a journal, which the test then compares. The
 * later fixtures build a fixed tree for statistics and dumps, and turn off node pooling to check a
 * loop that releases itself during its first step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineLoopTestSupport.h"
#include "engine/core/base/VoArgumentOutOfRangeException.h"
#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/loops/VoLoopRunner.h"
#include "engine/core/loops/VoLoopStats.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"

namespace {

using looptest::EngineLoopTest;
using Filter = VoLoopStats::StatsFilter;

// Update stands before FixedUpdate here, unlike in a frame, so the order seen in the phase test
// cannot come from the order in which the probes were started.
constexpr VoLoopPhase kPhases[] = {VoLoopPhase::Update, VoLoopPhase::FixedUpdate, VoLoopPhase::OnGUI,
                                   VoLoopPhase::LateUpdate, VoLoopPhase::EndOfFrame};

// A body that runs once per step of its controller.
VoUpdateLoop Counting(int& count) {
    return [&count]() -> VoYieldInstruction* {
        ++count;
        return VoYield::Continue();
    };
}

struct PhaseCase {
    float dt;
    float fixedStep;
    int frames;
    // Total over all frames, not per frame. In the capped case four frames of 1/3 s give about
    // 1.33 s, which holds five whole steps of 0.25 s.
    int expectedFixedSteps;
};

class MasterPhaseTest : public EngineLoopTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(MasterPhaseTest, StepsEveryPhaseInFrameOrder) {
    const PhaseCase& c = GetParam();
    platform::Time::SetFixedDeltaTime(c.fixedStep);
    std::vector<std::string> journal;
    VoLoopRunner& runner = VoMasterLoopRunner::Instance();
    for (VoLoopPhase phase : kPhases) {
        runner.StartLoop(VoUpdateLoop([&journal, phase]() -> VoYieldInstruction* {
                             // Seconds waits read their time step from the master runner's phase.
                             EXPECT_EQ(VoMasterLoopPhase::Get(), phase);
                             // Records the phase the probe was started in; the check above ties
                             // that to the phase being stepped.
                             journal.push_back(VoLoopRunner::PhaseName(phase));
                             return VoYield::Continue();
                         }),
                         "probe", false, phase);
    }
    int fixedSteps = 0;
    for (int frame = 0; frame < c.frames; ++frame) {
        journal.clear();
        platform::FrameDriver::RunFrame(c.dt);
        // Only FixedUpdate entries at the front are counted. One that ran after Update would stay
        // in rest and fail the comparison, so this also checks that fixed steps come first.
        size_t fixedThisFrame = 0;
        while (fixedThisFrame < journal.size() && journal[fixedThisFrame] == "FixedUpdate") ++fixedThisFrame;
        fixedSteps += static_cast<int>(fixedThisFrame);
        const std::vector<std::string> rest(journal.begin() + static_cast<long>(fixedThisFrame), journal.end());
        EXPECT_EQ(rest, (std::vector<std::string>{"Update", "OnGUI", "LateUpdate", "EndOfFrame"})) << "frame " << frame;
    }
    EXPECT_EQ(fixedSteps, c.expectedFixedSteps);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, MasterPhaseTest,
                         ::testing::Values(PhaseCase{0.25f, 0.125f, 4, 8},    // two fixed steps a frame
                                           PhaseCase{0.0625f, 0.125f, 4, 2},  // one every other frame
                                           PhaseCase{0.1875f, 0.125f, 4, 6},  // uneven: 1, 2, 1, 2
                                           PhaseCase{0.0f, 0.125f, 3, 0},     // time stands still
                                           PhaseCase{1.0f, 0.25f, 4, 5}));    // capped at 1/3 s a frame

TEST_F(EngineLoopTest, MasterRunnerIsASingletonOnLoopRunnerObject) {
    // The object must not exist until the first Instance call creates it.
    EXPECT_EQ(platform::World::Find("_LoopRunner"), nullptr);
    VoLoopRunner& runner = VoMasterLoopRunner::Instance();
    // Its wake stepped EndOfFrame before any loop could be started there.
    EXPECT_EQ(runner.CurrentPhase(), VoLoopPhase::EndOfFrame);
    EXPECT_EQ(VoMasterLoopPhase::Get(), VoLoopPhase::EndOfFrame);
    EXPECT_EQ(&VoMasterLoopRunner::Instance(), &runner);
    EXPECT_EQ(&VoMasterLoopRunner::Runner(), static_cast<IVoLoopRunner*>(&runner));

    auto object = platform::World::Find("_LoopRunner");
    ASSERT_NE(object, nullptr);
    EXPECT_NE(object->GetComponent<VoMasterLoopRunner>(), nullptr);
    EXPECT_EQ(object->GetScene(), &platform::World::GetPersistentScene());
    // Unnamed runner: roots are named after their phases.
    runner.StartLoop(VoUpdateLoop([] { return VoYield::Continue().Get(); }), "x", false, VoLoopPhase::LateUpdate);
    EXPECT_EQ(runner.RootController(VoLoopPhase::LateUpdate)->Name(), "LateUpdate");

    // The runner's object sits in the persistent scene, so unloading the test's scene must leave
    // the same runner in place.
    platform::World::UnloadScene(*scene);
    EXPECT_EQ(&VoMasterLoopRunner::Instance(), &runner);
}

TEST_F(EngineLoopTest, DestroyedMasterRunnerIsReplacedAndItsLoopsStop) {
    int count = 0;
    // The handle is kept so that the loop's state can still be asked after its runner is gone.
    auto handle = VoMasterLoopRunner::Instance().StartLoop(Counting(count), "loop").CreateHandlePtr();
    RunFrames(1, 0.1f);
    EXPECT_EQ(count, 1);

    platform::DestroyImmediate(platform::World::Find("_LoopRunner").get());
    EXPECT_FALSE(handle->Playing());
    handle.reset();
    VoLoopRunner& fresh = VoMasterLoopRunner::Instance();
    // The replacement starts empty. Two more frames leave count at 1, so the old loop was not
    // carried over.
    EXPECT_EQ(fresh.Count(), 0);
    RunFrames(2, 0.1f);
    EXPECT_EQ(count, 1);
}

TEST_F(EngineLoopTest, InvalidPhaseRaisesOutOfRange) {
    VoLoopRunner runner;
    try {
        // The exception must name the parameter and carry the bad value as text, here "7".
        runner.StepLoops(static_cast<VoLoopPhase>(7));
        FAIL() << "no exception";
    } catch (const VoArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "phase");
        EXPECT_EQ(e.ActualValue(), "7");
        EXPECT_NE(std::string(e.what()).find("phase"), std::string::npos);
    }
    // The phase is recorded before it is checked.
    EXPECT_EQ(static_cast<int>(runner.CurrentPhase()), 7);

    int count = 0;
    // A bad phase is refused for loops and controllers alike, above the valid range and below
    // zero, and the failed starts leave nothing in the runner.
    EXPECT_THROW(runner.StartLoop(Counting(count), "x", false, static_cast<VoLoopPhase>(5)),
                 VoArgumentOutOfRangeException);
    VoLoopController child("child", false);
    EXPECT_THROW(runner.StartController(&child, static_cast<VoLoopPhase>(-1)), VoArgumentOutOfRangeException);
    EXPECT_EQ(runner.Count(), 0);
}

TEST_F(EngineLoopTest, ImmediateFirstStepIsNotRepeatedByTheRootInThatFrame) {
    VoLoopRunner runner;
    int count = 0;
    // The immediate start runs the body at once, so count is 1 before any phase is stepped. The
    // first Update step of the same frame is skipped, the second gives 2, and the step in the next
    // frame gives 3.
    runner.StartLoop(Counting(count), "now", true, VoLoopPhase::Update);
    EXPECT_EQ(count, 1);
    runner.StepLoops(VoLoopPhase::Update);
    EXPECT_EQ(count, 1);
    // Only the first attempt of that frame is skipped.
    runner.StepLoops(VoLoopPhase::Update);
    EXPECT_EQ(count, 2);
    // StepLoops does not pass through the frame driver here, so the frame number is moved by hand.
    platform::Time::SetFrameCount(platform::Time::GetFrameCount() + 1);
    runner.StepLoops(VoLoopPhase::Update);
    EXPECT_EQ(count, 3);
}

TEST_F(EngineLoopTest, PausedRunnerPausesRootsMadeLater) {
    VoLoopRunner runner("Paused");
    // No root exists yet, so the runner has to remember the pause and apply it when StartLoop
    // creates one.
    runner.SetPaused(true);
    int count = 0;
    runner.StartLoop(Counting(count), "x");
    ASSERT_NE(runner.RootController(VoLoopPhase::Update), nullptr);
    EXPECT_TRUE(runner.RootController(VoLoopPhase::Update)->PausedSelf());
    // A named runner gives its own name to the root, where an unnamed one uses the phase name.
    EXPECT_EQ(runner.RootController(VoLoopPhase::Update)->Name(), "Paused");
    runner.StepLoops(VoLoopPhase::Update);
    EXPECT_EQ(count, 0);
    runner.SetPaused(false);
    runner.StepLoops(VoLoopPhase::Update);
    EXPECT_EQ(count, 1);
    // Roots are made on first use: neither pausing nor resuming creates one for a phase without
    // loops.
    EXPECT_EQ(runner.RootController(VoLoopPhase::FixedUpdate), nullptr);
}

// Passes each instruction through unchanged, so it counts yields without altering how the loops
// run.
struct CountingProcessor : IVoCustomYieldInstructionProcessor {
    int seen = 0;
    VoYieldInstruction* ProcessYieldInstruction(VoYieldInstruction* instruction) override {
        ++seen;
        return instruction;
    }
};

TEST_F(EngineLoopTest, YieldProcessorReachesExistingAndLaterRoots) {
    VoLoopRunner runner;
    int count = 0;
    runner.StartLoop(Counting(count), "early", false, VoLoopPhase::Update);
    CountingProcessor processor;
    runner.SetYieldProcessor(&processor);
    runner.StartLoop(Counting(count), "late", false, VoLoopPhase::LateUpdate);
    runner.StepLoops(VoLoopPhase::Update);
    runner.StepLoops(VoLoopPhase::LateUpdate);
    EXPECT_EQ(count, 2);
    // One yield from each root: the Update root existed before the processor was set, the
    // LateUpdate root was made afterwards.
    EXPECT_EQ(processor.seen, 2);
    EXPECT_EQ(runner.RootController(VoLoopPhase::LateUpdate)->YieldProcessor(), &processor);
}

TEST_F(EngineLoopTest, LoopsAddedToADisposedRunnerNeverRun) {
    VoLoopRunner runner;
    int count = 0;
    runner.StartLoop(Counting(count), "before");
    runner.Dispose();
    // Disposing stops the root but leaves it reachable through the runner.
    ASSERT_NE(runner.RootController(VoLoopPhase::Update), nullptr);
    EXPECT_TRUE(runner.RootController(VoLoopPhase::Update)->Stopped());
    // Even an immediate start must not run the body now; the attempt is reported through an
    // assertion instead.
    runner.StartLoop(Counting(count), "after", true);
    runner.StepLoops(VoLoopPhase::Update);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(assertions.empty());
}

// Playing A, paused B, limbo C, D waiting on a child loop, and a paused
// child controller E holding F, all in the Update root of runner "R".
class LoopTreeTest : public EngineLoopTest {
protected:
    void SetUp() override {
        EngineLoopTest::SetUp();
        auto forever = [] { return VoYield::Continue().Get(); };
        runner.StartLoop(VoUpdateLoop(forever), "A");
        runner.StartLoop(VoUpdateLoop(forever), "B").Loop->SetPaused(true);
        // C is stopped while its handle is still held, which is what the statistics and dumps show
        // as limbo.
        limbo = runner.StartLoop(VoUpdateLoop(forever), "C").CreateHandlePtr();
        limbo->Stop();
        // Captured by value in a mutable lambda, so the flag lives on inside the loop after SetUp
        // returns. The first run asks to wait for a child that never ends, so D stays waiting.
        bool started = false;
        runner.StartLoop(VoUpdateLoop([started, forever]() mutable -> VoYieldInstruction* {
                             if (started) return VoYield::Continue();
                             started = true;
                             return VoYield::WaitForLoop(VoUpdateLoop(forever), "Child");
                         }),
                         "D");
        runner.StartController(&child, VoLoopPhase::Update);
        child.AddLoop(VoUpdateLoop(forever), "F");
        // Pausing E leaves F's own state alone: the dump shows E as paused and F as playing.
        child.SetPaused(true);
        // The second step leaves D recorded as waiting on its child loop.
        runner.StepLoops(VoLoopPhase::Update);
        runner.StepLoops(VoLoopPhase::Update);
    }

    VoLoopRunner runner{"R"};
    VoLoopController child{"E", false};
    VoLoopHandlePtr limbo;
};

TEST_F(LoopTreeTest, StatisticsCountEveryKindOfLoop) {
    VoLoopStats stats;
    runner.GetLoopStats(stats);
    // Roots and the waiting loop's private controller play; E is paused yet not
    // stopped, so it counts under both.
    EXPECT_EQ(stats.Playing, 6);
    // These are B and the controller E.
    EXPECT_EQ(stats.Paused, 2);
    EXPECT_EQ(stats.Waiting, 1);
    EXPECT_EQ(stats.Limbo, 1);
    // The Update root, the private controller behind D's wait, and E: the three names shown in
    // brackets in the dump.
    EXPECT_EQ(stats.Controllers, 3);
    // Equals the sum of the counts above, 6 + 2 + 1 + 1 + 3, so a loop that falls under two
    // headings adds to it twice.
    EXPECT_EQ(stats.Alive(), 13);
    EXPECT_EQ(stats.ToString(), "Playing: 6");
    // Each entry but Playing carries a leading space, which stays even when it comes first. Joined
    // after a semicolon and a space, it gives the two spaces seen below.
    EXPECT_EQ(stats.ToString(Filter::Paused), " Paused: 2");
    EXPECT_EQ(stats.ToString(Filter::Nothing), "");
    EXPECT_EQ(stats.ToString(Filter::Playing | Filter::Paused | Filter::Waiting | Filter::Limbo | Filter::Controllers |
                             Filter::Alive),
              "Playing: 6;  Paused: 2;  Waiting: 1;  Limbo: 1;  Controllers: 3;  Alive: 13");
    EXPECT_EQ(stats.ToString(Filter::Limbo | Filter::Alive), " Limbo: 1;  Alive: 13");
    EXPECT_EQ(stats.Reset().Alive(), 0);
}

TEST_F(LoopTreeTest, DumpListsPlayingLimboAndWaitingLoops) {
    // The Paused bit is left out, so B is missing from the dump, while the paused E is still
    // listed as a controller.
    const Filter all = Filter::Playing | Filter::Waiting | Filter::Limbo | Filter::Controllers;
    // The controller a loop waits on is printed before that loop: the [WaitForLoop] lines belong
    // to D, although they follow C.
    EXPECT_EQ(runner.ToLogString("", all),
              "[R] (playing)\n"
              "   A (playing)\n"
              "   C (limbo)\n"
              "      [WaitForLoop] (playing)\n"
              "         Child (playing)\n"
              "   D (playing) (waiting)\n"
              "   [E] (paused)\n"
              "      F (playing)");
    // The name filter also matches part of a name, so "C" keeps Child as well and drops A, D and
    // F. Controllers stay whatever they are called.
    EXPECT_EQ(runner.ToLogString("", all, "C"),
              "[R] (playing)\n"
              "   C (limbo)\n"
              "      [WaitForLoop] (playing)\n"
              "         Child (playing)\n"
              "   [E] (paused)");

    std::vector<std::string> lines;
    // Without the details flag there are only summary lines, one for the total and one for the
    // Update phase.
    runner.GetLogStrings(lines, "", false, Filter::Playing | Filter::Limbo);
    EXPECT_EQ(lines, (std::vector<std::string>{"Total: Playing: 6;  Limbo: 1", "Update: Playing: 6;  Limbo: 1"}));
    lines.clear();
    // With the flag set, the loop lines follow the two summaries.
    runner.GetLogStrings(lines, "", true, Filter::Limbo);
    ASSERT_EQ(lines.size(), 3u);
    // Without the Controllers bit nested lines get no indentation.
    EXPECT_EQ(lines[2], "\nC (limbo)");
}

// With the node pool full, a node released during its immediate first step
// is freed at the end of that step: whatever started it must not read it again.
class SelfReleasingLoopTest : public EngineLoopTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EngineLoopTest::SetUp();
        // The pool is shared by the whole process, so its limit is saved here and put back in
        // TearDown for the tests that follow.
        _maxSize = VoLoopNode::Pool().MaxSize();
        // With a limit of zero no released node can be kept for reuse.
        VoLoopNode::Pool().SetMaxSize(0);
    }
    void TearDown() override {
        VoLoopNode::Pool().SetMaxSize(_maxSize);
        EngineLoopTest::TearDown();
    }

private:
    int _maxSize = 0;
};

// Empty overrides make the component concrete; the test needs it only for its StartLoop.
class Starter : public VoComponent {
protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}
};

TEST_P(SelfReleasingLoopTest, ImmediateFirstStepThatReleasesItsNode) {
    const bool throughComponent = GetParam();
    VoLoopRunner& runner = VoMasterLoopRunner::Instance();
    int runs = 0;
    VoUpdateLoop body = [&runner, &runs]() -> VoYieldInstruction* {
        ++runs;
        // Disposes the root that holds this very loop while its first step is still running, so
        // the node is released under its starter.
        runner.RootController(VoLoopPhase::Update)->Dispose();
        return VoYield::Continue();
    };
    VoLoopHandleCreator creator;
    if (throughComponent) {
        // The component's StartLoop is a second way to start the same body. It too must return a
        // usable creator after the node has gone.
        creator = MakeObject("Obj")->AddComponent<Starter>()->StartLoop(std::move(body), "Self", true);
    } else {
        creator = runner.StartLoop(std::move(body), "Self", true);
    }
    EXPECT_EQ(runs, 1);
    VoLoopHandle* handle = creator.CreateHandle();
    // A handle made for a released node is empty. It reports neither playing nor stopped, so
    // Stopped being false does not mean that a loop is still running.
    EXPECT_EQ(handle->Loop(), nullptr);
    EXPECT_FALSE(handle->Playing());
    EXPECT_FALSE(handle->Stopped());
    // Disposing an empty handle has to work too.
    handle->Dispose();
}

// Runs the test twice: false starts the loop on the runner, true through a component.
INSTANTIATE_TEST_SUITE_P(Starters, SelfReleasingLoopTest, ::testing::Bool());

}  // namespace
