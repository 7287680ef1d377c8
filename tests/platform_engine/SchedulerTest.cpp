// Engine coroutines and repeat timers: first segment, waits, first tick, ends.

#include "EngineTestSupport.h"

#include "platform/engine/Scheduler.h"

namespace {

using namespace platform;

// Adds nothing to Component, so what ends its coroutines and timers here is its enabled state, the
// active state of its object and its own lifetime.
struct Host : Component {};

class SchedulerTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, as the next line creates the host in the inherited
        // scene.
        EngineTest::SetUp();
        host = SceneObject::Create("Host", scene.get())->AddComponent<Host>();
    }
    std::shared_ptr<Host> host;
};

// The coroutine frame keeps a reference to log, so the caller's vector must live until the routine
// has ended.
Coroutine WaitBoth(std::vector<std::string>& log) {
    log.push_back("begin");
    co_yield WaitForSeconds{1.0f};
    log.push_back("scaled 1 s at frame " + std::to_string(Time::GetFrameCount()));
    co_yield WaitForSecondsRealtime{1.0f};
    log.push_back("real 1 s at frame " + std::to_string(Time::GetFrameCount()));
}

TEST_F(SchedulerTest, FirstSegmentRunsInTheStartingCallAndWaitsFollowTheirClock) {
    std::vector<std::string> log;
    Time::SetTimeScale(0.5f);
    const auto handle = host->StartCoroutine(WaitBoth(log));
    // No frame has run yet, so the body up to its first co_yield ran inside StartCoroutine.
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(Scheduler::IsRunning(handle));
    // Frames of 0.1 real seconds: one scaled second takes 20 frames, one real second 10.
    FrameDriver::RunFrames(40, 0.1f);
    // The first frame has count 0. At half speed each frame adds 0.05 scaled seconds, so the
    // twentieth frame, count 19, ends the first wait. Ten more frames of 0.1 real seconds end the
    // second at count 29.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "scaled 1 s at frame 19", "real 1 s at frame 29"}));
    EXPECT_FALSE(Scheduler::IsRunning(handle));
    EXPECT_EQ(Scheduler::CoroutineCount(), 0);
}

Coroutine Ticker(int& steps) {
    // The loop has no exit, so steps stops growing when something outside ends the routine.
    for (;;) {
        ++steps;
        co_yield NextFrame{};
    }
}

TEST_F(SchedulerTest, CoroutineEndsWhenItsComponentIsDisabledOrDestroyed) {
    int steps = 0;
    const auto handle = host->StartCoroutine(Ticker(steps));
    FrameDriver::RunFrames(3, 0.1f);
    // One step in the starting call and one in each of three frames.
    EXPECT_EQ(steps, 4);
    host->SetEnabled(false);
    EXPECT_FALSE(Scheduler::IsRunning(handle));
    host->SetEnabled(true);  // not restarted by enabling
    FrameDriver::RunFrames(3, 0.1f);
    EXPECT_EQ(steps, 4);

    int other = 0;
    host->StartCoroutine(Ticker(other));
    host->GetSceneObject()->SetActive(false);
    FrameDriver::RunFrame(0.1f);
    // The step of the starting call is the whole count, since deactivating the object ended the
    // routine before the frame.
    EXPECT_EQ(other, 1);

    // The object must be active again, or the next start would run nothing.
    host->GetSceneObject()->SetActive(true);
    host->StartCoroutine(Ticker(other));
    Destroy(host.get());
    FrameDriver::RunFrames(2, 0.1f);
    EXPECT_EQ(other, 3);  // the start and the frame of the destroy
    EXPECT_EQ(Scheduler::CoroutineCount(), 0);
}

TEST_F(SchedulerTest, StartOnAnInactiveComponentRunsNothing) {
    int steps = 0;
    host->SetEnabled(false);
    // The count stays 0 below, so calling Ticker does not run its body by itself; the first
    // segment needs a start that is accepted.
    EXPECT_FALSE(host->StartCoroutine(Ticker(steps)).IsValid());
    // With delay 0 an accepted timer would tick inside this call, so an unchanged count shows that
    // it was refused.
    EXPECT_FALSE(host->InvokeRepeating([&] { ++steps; }, 0.0f, 1.0f).IsValid());
    EXPECT_EQ(steps, 0);
}

Coroutine StopsItself(Component& owner, int& steps) {
    ++steps;
    co_yield NextFrame{};
    ++steps;
    owner.SetEnabled(false);  // the running routine is ended when it yields
    co_yield NextFrame{};
    ++steps;
}

TEST_F(SchedulerTest, ARoutineThatDisablesItsOwnComponentEndsAtItsNextYield) {
    int steps = 0;
    host->StartCoroutine(StopsItself(*host, steps));
    FrameDriver::RunFrames(3, 0.1f);
    // The start makes 1 and the first frame 2. A third step would mean that the routine was
    // resumed after its component was disabled.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(Scheduler::CoroutineCount(), 0);
}

Coroutine Throws() {
    // Yielding first makes the exception leave a resume during a frame and not the StartCoroutine
    // call.
    co_yield NextFrame{};
    throw std::runtime_error("bad step");
}

TEST_F(SchedulerTest, AThrowingRoutineIsReportedAndEnds) {
    std::vector<std::string> reports;
    World::SetExceptionHandler(
        [&](Component&, const char* callback, std::exception_ptr) { reports.push_back(callback); });
    host->StartCoroutine(Throws());
    FrameDriver::RunFrames(2, 0.1f);
    // Two frames run but there is one report, so the routine is not resumed after it has thrown.
    EXPECT_EQ(reports, (std::vector<std::string>{"Coroutine"}));
    EXPECT_EQ(Scheduler::CoroutineCount(), 0);
}

struct TimerCase {
    const char* name;
    float delay;
    float period;
    float frame;
    int frames;
    std::vector<int> tickFrames;  // frame count at each tick; -1 inside the starting call
};

class RepeatTimerTest : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(RepeatTimerTest, TicksOnItsGridAtMostOncePerFrame) {
    const TimerCase& c = GetParam();
    std::vector<int> ticks;
    // A tick inside the InvokeRepeating call happens while no frame is running and is logged as
    // -1, which keeps it apart from a tick in frame 0.
    host->InvokeRepeating([&] { ticks.push_back(FrameDriver::IsRunningFrame() ? Time::GetFrameCount() : -1); }, c.delay,
                          c.period);
    FrameDriver::RunFrames(c.frames, c.frame);
    EXPECT_EQ(ticks, c.tickFrames);
}

// With frames of 0.25 s the clock reads 0.25, 0.5, 0.75, 1.0 after frames 0 to 3. AtOnce is due at
// 0.5 and 1.0, so frames 1 and 3; Delayed is due at 0.3, 0.8 and 1.3, so frames 1, 3 and 5.
INSTANTIATE_TEST_SUITE_P(Rules, RepeatTimerTest,
                         ::testing::Values(
                             // Delay 0: the first tick runs inside InvokeRepeating, the next one a period later.
                             TimerCase{"AtOnce", 0.0f, 0.5f, 0.25f, 5, {-1, 1, 3}},
                             // A delay: the first tick in the first frame that reaches it.
                             TimerCase{"Delayed", 0.3f, 0.5f, 0.25f, 6, {1, 3, 5}},
                             // A period shorter than a frame: one tick per frame, catching up on the grid.
                             TimerCase{"FasterThanFrames", 0.0f, 0.1f, 0.25f, 3, {-1, 0, 1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, TimersFollowScaledTimeAndEndWithTheirComponent) {
    int ticks = 0;
    Time::SetTimeScale(0.0f);
    const auto timer = host->InvokeRepeating([&] { ++ticks; }, 0.1f, 0.1f);
    FrameDriver::RunFrames(5, 0.1f);
    EXPECT_EQ(ticks, 0);  // the game clock stands still
    Time::SetTimeScale(1.0f);
    FrameDriver::RunFrames(2, 0.1f);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(host->IsInvoking());
    host->CancelInvoke(timer);
    EXPECT_FALSE(host->IsInvoking());
    host->InvokeRepeating([&] { ++ticks; }, 0.0f, 0.1f);
    host->GetSceneObject()->SetActive(false);
    EXPECT_FALSE(host->IsInvoking());
    // The object is inactive here, where a valid period would just give an invalid handle, so the
    // period is checked before the active state.
    EXPECT_THROW(host->InvokeRepeating([] {}, 0.0f, 0.0f), std::invalid_argument);
}

TEST_F(SchedulerTest, ATickMayCancelItselfAndStartAnother) {
    std::vector<std::string> log;
    TimerHandle first;
    // The callback reads first by reference, so the handle must be assigned before the tick. The
    // delay of 0.05 puts the tick in a later frame; with delay 0 it would run before the
    // assignment.
    first = host->InvokeRepeating(
        [&] {
            log.push_back("first");
            host->CancelInvoke(first);
            host->InvokeRepeating([&] { log.push_back("second"); }, 0.0f, 1.0f);
        },
        0.05f, 1.0f);
    FrameDriver::RunFrames(3, 0.1f);
    // The second timer ticks at once, nested in the first one's tick. Its next tick is a second
    // away, beyond the 0.3 s that run here.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
