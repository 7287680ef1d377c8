// Background task trees stepped by the back end's monitor loop, on the
// native stand-in's hand-set clock so time-outs and durations do not depend
// on the wall clock.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "game/backend/KoBackEnd.h"
#include "game/backend/KoBackEndTime.h"
#include "game/backend/KoBackgroundTask.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/World.h"
#include "platform/native/NativeClock.h"
#include "tests/game_backend/BackendTestWorld.h"

namespace {

using State = KoBackgroundTask::TaskState;
using Task = std::shared_ptr<KoBackgroundTask>;

// A task that stays Active until its owner stores a result.
class WorkTask : public KoBackgroundTask {
public:
    // The name becomes the SummaryString, which the back end prints after the task id in its log
    // lines, as in "ACTIVE task : [id] waiting".
    explicit WorkTask(std::string name) { SummaryString = std::move(name); }
};

// The fixture gives each test a hand-set clock, a log sink of its own and a list of assertion
// messages. The back end itself is one shared instance for the whole suite, so whatever a test
// leaves in it has to be taken out in TearDown.
class KoBackgroundTaskTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureBackendTestWorld();
        // Before the assertion hook: what the services' start-up asserts of
        // this bare world is not what these tests look at.
        KoBackEnd::Start();
    }

    // The clock is set before anything else here, so the back end's Start and the tasks of the
    // test see only hand-set time. Start comes last, with the sink and the hook in place, so an
    // assertion it raises lands in the test's list and would fail the tests that expect none.
    void SetUp() override {
        // 2024-01-01 00:00:00 UTC: a whole minute, so report pacing is known.
        native::NativeClock::SetManual(DateTime(2024, 1, 1, DateTimeKind::Utc).Ticks());
        // The sink in use before is kept, because the capturing one belongs to this fixture and
        // must not stay installed after the test.
        _previousSink = platform::PlatformLog::SetSink(log);
        // The hook captures this, so it may not outlive the fixture object. TearDown clears it for
        // that reason.
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
        KoBackEnd::Start();
    }
    // Tasks go first: some tests end with tasks still listed, and their callbacks refer to locals
    // of the finished test. A frame of the next test would otherwise step them.
    void TearDown() override {
        KoBackEnd::Instance().ClearTasksForTests();
        VoAssert::SetFailureHook(nullptr);
        platform::PlatformLog::SetSink(_previousSink);
        native::NativeClock::UseSystemTime();
    }

    // A frame does not move the hand-set clock. Tests therefore pair it with Advance, and a
    // duration is exactly the sum of the advances.
    static void Frame() { platform::FrameDriver::RunFrame(0.02f); }
    static void Advance(int milliseconds) { native::NativeClock::Advance(std::chrono::milliseconds(milliseconds)); }
    // The callback goes to the back end with the task. Leaving it out passes null, which keeps an
    // OnCompletion set on the task earlier.
    static void Start(const Task& task, KoBackEnd::OnBackgroundTaskComplete done = nullptr) {
        KoBackEnd::Instance().StartTask(task, std::move(done));
    }
    // The back end's lines that contain the text.
    int Lines(const std::string& text) const {
        // The prefix filter keeps other classes' lines out of the count, even when they contain
        // the same text.
        int count = 0;
        for (const std::string& line : log->Texts()) {
            if (line.find("KoBackEnd - ") != std::string::npos && line.find(text) != std::string::npos) ++count;
        }
        return count;
    }

    std::shared_ptr<platform::CapturingLogSink> log = std::make_shared<platform::CapturingLogSink>();
    std::vector<std::string> assertions;

private:
    std::shared_ptr<platform::LogSink> _previousSink;
};

TEST_F(KoBackgroundTaskTest, ContainersStartTheirChildrenAndCompleteWithThem) {
    struct Case {
        // One row per step and one column per child. A row is compared before that step's child is
        // given its result, so row 0 is the state right after the start.
        KoBackgroundTask::DependentExecution execution;
        // States of the three children after the start and after each child finishes.
        std::vector<std::vector<State>> states;
    };
    // Sequential starts a child only when the one before it is complete: after a finishes, b turns
    // Active and c is still NotStarted. Parallel has all three Active from the start, so only the
    // finished ones change.
    const Case cases[] = {
        {KoBackgroundTask::DependentExecution::Sequential,
         {{State::Active, State::NotStarted, State::NotStarted},
          {State::Complete, State::Active, State::NotStarted},
          {State::Complete, State::Complete, State::Active}}},
        {KoBackgroundTask::DependentExecution::Parallel,
         {{State::Active, State::Active, State::Active},
          {State::Complete, State::Active, State::Active},
          {State::Complete, State::Complete, State::Active}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.execution));
        auto container = std::make_shared<KoBackgroundTask>();
        std::vector<std::shared_ptr<WorkTask>> children;
        for (const char* name : {"a", "b", "c"}) {
            children.push_back(std::make_shared<WorkTask>(name));
            container->AddDependency(children.back());
        }
        // The type has to be chosen before the start, as a change on a started task raises an
        // assertion.
        container->SetExecutionType(c.execution);
        std::vector<std::string> events;
        container->OnStop = [&](KoBackgroundTask&) { events.push_back("stop"); };
        Start(container, [&](KoBackgroundTask&) { events.push_back("complete"); });
        // The frame at the end of each step lets the container react to the finished child, for
        // instance by starting the next one. The new states are checked at the top of the
        // following step.
        for (std::size_t step = 0; step < c.states.size(); ++step) {
            for (std::size_t i = 0; i < children.size(); ++i) EXPECT_EQ(children[i]->State(), c.states[step][i]);
            children[step]->SetResult(KoBackgroundTaskResult::Success());
            Frame();
        }
        // The last child's finish steps the container, which the same walk finishes.
        EXPECT_TRUE(container->IsComplete());
        // A fatal check, since the next line dereferences the result.
        ASSERT_NE(container->Result(), nullptr);
        EXPECT_FALSE(container->Result()->IsError());
        // The order matters as well as the count: the completion callback runs before OnStop, and
        // each of them runs once.
        EXPECT_EQ(events, (std::vector<std::string>{"complete", "stop"}));
        EXPECT_FALSE(KoBackEnd::Instance().VerifyTaskIsActive(*container));
        EXPECT_DOUBLE_EQ(container->GetProgress(), 1.0);
    }
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(assertions.empty()) << assertions.front();
}

TEST_F(KoBackgroundTaskTest, ATaskWithAResultIsListedAsCompleteAndFinishedByTheNextStep) {
    // The result is handed over at construction, so the task is complete before the back end sees
    // it.
    auto task = std::make_shared<KoBackgroundTask>(KoBackgroundTaskResult::Failure("offline"));
    int completions = 0;
    task->OnCompletion = [&](KoBackgroundTask&) { ++completions; };
    // A null callback keeps the one set before.
    Start(task, nullptr);
    // The expected text is put together after the start because the start assigns the TaskId.
    EXPECT_EQ(Lines("Added COMPLETE background task : [" + std::to_string(task->TaskId) + "] Generic background task"),
              1);
    // Starting does not finish the task on the spot. It stays listed until the next frame, and
    // only then does the completion callback run.
    EXPECT_TRUE(KoBackEnd::Instance().VerifyTaskIsActive(*task));
    Frame();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Lines("Task FINISHED : "), 1);
    EXPECT_TRUE(task->HasError());
    // The search for the first error begins with the task itself, so a task without children can
    // be its own answer.
    EXPECT_EQ(task->GetFirstErrorTask(), task);
    EXPECT_EQ(task->Result()->ErrorMessage(), "offline");
    // Reached again, the completion callback does not run twice.
    task->NotifyOfCompletion();
    EXPECT_EQ(completions, 1);
}

TEST_F(KoBackgroundTaskTest, APlainTaskWithoutChildrenNeverCompletesAndAFailedChildIsFound) {
    // With no result, no children and no time-out nothing can end this task, however many frames
    // pass. TearDown removes it from the list.
    auto lonely = std::make_shared<KoBackgroundTask>();
    Start(lonely);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(lonely->State(), State::Active);
    EXPECT_TRUE(KoBackEnd::Instance().VerifyTaskIsActive(*lonely));
    // With no timer and no children the progress is already 1.
    EXPECT_DOUBLE_EQ(lonely->GetProgress(), 1.0);

    auto parent = std::make_shared<KoBackgroundTask>();
    auto good = std::make_shared<WorkTask>("good");
    auto bad = std::make_shared<WorkTask>("bad");
    parent->AddDependency(good);
    parent->AddDependency(bad);
    Start(parent);
    // No frame runs after this. The parent's error checks look into the children directly, so a
    // failure shows before the back end has stepped the parent.
    bad->SetResult(KoBackgroundTaskResult::Failure("boom"));
    EXPECT_TRUE(parent->HasError());
    EXPECT_EQ(parent->GetFirstErrorTask(), bad);
    EXPECT_TRUE(parent->HasDependencyOfType(typeid(WorkTask)));
    // The search covers children and not the task itself: good has none, so even the base type is
    // not found.
    EXPECT_FALSE(good->HasDependencyOfType(typeid(KoBackgroundTask)));

    // A child that is already finished reports to its new parent at once.
    auto late = std::make_shared<KoBackgroundTask>();
    // This child finishes before it has a parent, and late is never started. Its state changes
    // inside AddDependency alone.
    auto done = std::make_shared<WorkTask>("done");
    done->SetResult(KoBackgroundTaskResult::Success());
    late->AddDependency(done);
    EXPECT_EQ(late->State(), State::Complete);
    EXPECT_TRUE(assertions.empty());
}

TEST_F(KoBackgroundTaskTest, ATimeOutRunsItsHookThenFailsWithTimeoutUnlessTheHookStoredAResult) {
    struct Case {
        bool hookStoresResult;
        const char* message;
    };
    // Both cases run the same 2000 ms. Without a stored result the task fails with "Timeout"; with
    // one, the hook's "gave up" stands and is not overwritten.
    for (const Case c : {Case{false, "Timeout"}, Case{true, "gave up"}}) {
        SCOPED_TRACE(c.message);
        auto task = std::make_shared<WorkTask>("login");
        // The unit is milliseconds, so one advance of 1000 gives a timer progress of 1000 / 2000 =
        // 0.5.
        task->Timeout = 2000;
        std::vector<std::string> events;
        task->OnTimeout = [&](KoBackgroundTask& self) {
            events.push_back("timeout hook");
            if (c.hookStoresResult) self.SetResult(KoBackgroundTaskResult::Failure("gave up"));
        };
        Start(task);
        Advance(1000);
        EXPECT_DOUBLE_EQ(task->GetTimerProgress(), 0.5);
        Advance(1000);
        // The expiry is only marked on the timer's thread; the next update handles it.
        EXPECT_EQ(task->State(), State::Active);
        EXPECT_TRUE(events.empty());
        Frame();
        EXPECT_EQ(events, std::vector<std::string>{"timeout hook"});
        ASSERT_NE(task->Result(), nullptr);
        EXPECT_EQ(task->Result()->ErrorMessage(), c.message);
        // The frame adds no time, so the duration is the two advances of one second.
        EXPECT_EQ(task->Duration(), TimeSpan::FromSeconds(2));
    }
    EXPECT_TRUE(assertions.empty());
}

// A container's time runs from its creation to the frame its last child
// completes, also when a child was complete before it was added.
TEST_F(KoBackgroundTaskTest, AContainerTimesItsChildrenAndNeverLogsANegativeTime) {
    // The container's time starts here, before the advance of 250 ms, while the child added later
    // was already complete at that moment.
    auto container = std::make_shared<KoBackgroundTask>();
    auto done = std::make_shared<WorkTask>("done");
    done->SetResult(KoBackgroundTaskResult::Success());
    Advance(250);
    container->AddDependency(done);
    EXPECT_EQ(container->ToString().find("Time: -"), std::string::npos) << container->ToString();
    auto work = std::make_shared<WorkTask>("work");
    container->AddDependency(work);
    Start(container);
    Advance(1500);
    work->SetResult(KoBackgroundTaskResult::Success());
    // The clock stands still over both frames, so the duration is 250 + 1500 = 1750 ms whichever
    // of them completes the container.
    Frame();
    Frame();
    ASSERT_EQ(container->State(), State::Complete);
    EXPECT_EQ(container->Duration(), TimeSpan::FromMilliseconds(1750));
    EXPECT_EQ(container->ToString().find("Time: -"), std::string::npos) << container->ToString();
    EXPECT_TRUE(assertions.empty());
}

TEST_F(KoBackgroundTaskTest, AResultStoredInTheFrameTheTimerFiresWins) {
    auto task = std::make_shared<WorkTask>("download");
    task->Timeout = 2000;
    bool hook = false;
    task->OnTimeout = [&](KoBackgroundTask&) { hook = true; };
    Start(task);
    // The full time-out has passed before the result is stored, so the expiry is already marked
    // when the frame runs. The stored result makes the update drop it without calling the hook.
    Advance(2000);
    task->SetResult(KoBackgroundTaskResult::Success());
    Frame();
    EXPECT_FALSE(hook);
    EXPECT_FALSE(task->HasError());
    EXPECT_TRUE(assertions.empty());
}

TEST_F(KoBackgroundTaskTest, ProgressFollowsTheTimerAndMultipliesOverChildren) {
    auto parent = std::make_shared<KoBackgroundTask>();
    auto timed = std::make_shared<WorkTask>("timed");
    timed->Timeout = 4000;
    parent->AddDependency(timed);
    parent->AddDependency(std::make_shared<WorkTask>("untimed"));
    Start(parent);
    EXPECT_DOUBLE_EQ(timed->GetProgress(), 0.0);
    Advance(2000);
    EXPECT_DOUBLE_EQ(timed->GetProgress(), 0.5);
    // The untimed child counts as 1, so the parent shows 0.5 * 1 = 0.5. An average would give
    // 0.75.
    EXPECT_DOUBLE_EQ(parent->GetProgress(), 0.5);
    // Cancel stores an error result, and a finished task reports full progress although its timer
    // stood at half.
    timed->Cancel();
    EXPECT_EQ(timed->Result()->ErrorMessage(), "Cancelled");
    EXPECT_DOUBLE_EQ(timed->GetProgress(), 1.0);
}

TEST_F(KoBackgroundTaskTest, ActiveTasksAreReportedOnlyWhenTheSecondsPartExceedsThirty) {
    auto task = std::make_shared<WorkTask>("waiting");
    Start(task);
    // Find the step that reports, then measure from it.
    for (int i = 0; i < 61 && Lines("*** Active background tasks ***") == 0; ++i) {
        Advance(1000);
        Frame();
    }
    ASSERT_EQ(Lines("*** Active background tasks ***"), 1);
    EXPECT_EQ(Lines("ACTIVE task : [" + std::to_string(task->TaskId) + "] waiting"), 1);
    // Thirty seconds after the last report is not yet enough, as the limit itself does not count.
    // The extra second makes it 31 and brings the second report.
    Advance(30000);
    Frame();
    EXPECT_EQ(Lines("*** Active background tasks ***"), 1);
    Advance(1000);
    Frame();
    EXPECT_EQ(Lines("*** Active background tasks ***"), 2);
}

TEST_F(KoBackgroundTaskTest, MisuseIsReportedAndTheTaskStaysListedOnce) {
    auto task = std::make_shared<WorkTask>("twice");
    Start(task);
    // The id is kept because the second start gives the task a new one.
    const int id = task->TaskId;
    Start(task);
    EXPECT_EQ(task->TaskId, id + 1);
    // The repeated start is reported but not refused: the id moves on, yet the list does not get a
    // second entry.
    EXPECT_EQ(KoBackEnd::Instance().TaskCount(), 1u);
    task->SetExecutionType(KoBackgroundTask::DependentExecution::Sequential);
    task->SetResult(KoBackgroundTaskResult::Success());
    task->SetResult(KoBackgroundTaskResult::Failure("second"));
    // Two assertions come from the second start, one from the change of execution type and two
    // from the second result. The check is fatal because the entries are indexed below.
    ASSERT_EQ(assertions.size(), 5u);
    EXPECT_NE(assertions[0].find("Request has already been started : ["), std::string::npos) << assertions[0];
    EXPECT_NE(assertions[1].find("Task is already in the monitoring list"), std::string::npos);
    EXPECT_NE(assertions[2].find("Cannot change execution type after a task has been started"), std::string::npos);
    EXPECT_NE(assertions[3].find("Result already set.  Task: ["), std::string::npos) << assertions[3];
    EXPECT_NE(assertions[4].find("State already complete.    Task: ["), std::string::npos) << assertions[4];
    // The call goes on: the second result replaces the first.
    EXPECT_EQ(task->Result()->ErrorMessage(), "second");
}

// A result stored on the main thread while the timer fires on its own: the
// expiry is either handled before the result or dropped, never both.
TEST_F(KoBackgroundTaskTest, TheTimeOutRacesAResultWithoutADataRace) {
    // Even rounds store a result while the clock thread runs, odd rounds leave the task to time
    // out. The repeats give the two threads many chances to interleave differently.
    for (int i = 0; i < 200; ++i) {
        auto task = std::make_shared<WorkTask>("race");
        task->Timeout = 1;
        // A plain int is enough: the timer's thread only marks the expiry, and the hook runs
        // inside Update on this thread.
        int hooks = 0;
        task->OnTimeout = [&](KoBackgroundTask&) { ++hooks; };
        Start(task);
        // One millisecond is the whole time-out, so the timer expires on this thread at a moment
        // the main thread does not control.
        std::thread clock([] { native::NativeClock::Advance(std::chrono::milliseconds(1)); });
        if (i % 2 == 0) task->SetResult(KoBackgroundTaskResult::Success());
        // Joining before Update makes sure the expiry has been marked, so odd rounds always see
        // the time-out.
        clock.join();
        task->Update();
        if (i % 2 == 0) {
            EXPECT_EQ(hooks, 0);
            EXPECT_FALSE(task->HasError());
        } else {
            EXPECT_EQ(hooks, 1);
            EXPECT_EQ(task->Result()->ErrorMessage(), "Timeout");
        }
        // The hook refers to this round's counter, so the task must leave the back end before the
        // round ends.
        KoBackEnd::Instance().ClearTasksForTests();
    }
    EXPECT_TRUE(assertions.empty());
}

// The 65 second case tells the whole span from its seconds part, which would be 5. A negative span
// waits 0 seconds, and the largest span must stay a huge positive number and not wrap.
TEST(KoBackEndTimeTest, WaitsUseTheWholeSpan) {
    EXPECT_FLOAT_EQ(KoBackEndTime::WaitSeconds(TimeSpan::FromSeconds(60)), 60.0f);
    EXPECT_FLOAT_EQ(KoBackEndTime::WaitSeconds(TimeSpan::FromSeconds(65)), 65.0f);
    EXPECT_FLOAT_EQ(KoBackEndTime::WaitSeconds(TimeSpan::FromMilliseconds(1500)), 1.5f);
    EXPECT_FLOAT_EQ(KoBackEndTime::WaitSeconds(TimeSpan::FromSeconds(-5)), 0.0f);
    EXPECT_GT(KoBackEndTime::WaitSeconds(TimeSpan::MaxValue()), 1e10f);
}

// A null dictionary gives no text at all, while an empty one still gives the heading. Each pair
// adds "key = value" and a line end.
TEST(KoBackEndTest, HeaderTextsForRequestLogs) {
    EXPECT_EQ(KoBackEnd::KeyValueStringDictionaryToString(nullptr), "");
    const KoBackEnd::StringPairs none;
    EXPECT_EQ(KoBackEnd::KeyValueStringDictionaryToString(&none), "HTTP Headers : ");
    const KoBackEnd::StringPairs one = {{"a", "1"}};
    EXPECT_EQ(KoBackEnd::KeyValueStringDictionaryToString(&one), "HTTP Headers : a = 1\n");
}

}  // namespace
