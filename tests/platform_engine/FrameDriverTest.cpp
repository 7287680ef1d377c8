/*
 * Runs frames of chosen lengths through FrameDriver and checks the callback order, the number of
 * fixed steps, the clock readings, and how bad input, exceptions and quit requests are handled.
 * Components added to the fixture's scene collect what happens while a frame runs, and the
 * assertions read it afterwards. Time, World and FrameDriver are reached through static calls, so
 * the tests rely on the fixture to start from a reset world and clock.
 */
#include <cmath>
#include <vector>

#include "EngineTestSupport.h"

namespace {

using namespace enginetest;
using platform::FrameDriver;
using platform::FramePhase;
using platform::Time;

// Counts fixed steps per frame and checks what the clock reads inside them.
struct StepCounter : platform::Component {
    // The last entry counts the frame in progress. It starts with one zero for the first frame,
    // and OnEndOfFrame opens the next, so n frames leave n + 1 entries.
    std::vector<int> fixedPerFrame{0};
    std::vector<float> fixedDeltas, updateDeltas, fixedUnscaledDeltas;
    std::vector<FramePhase> phases;

protected:
    void FixedUpdate() override {
        ++fixedPerFrame.back();
        fixedDeltas.push_back(Time::GetDeltaTime());
        fixedUnscaledDeltas.push_back(Time::GetUnscaledDeltaTime());
        EXPECT_TRUE(Time::InFixedTimeStep());
        // Within a fixed step the ordinary time reads the fixed clock, not the frame's clock.
        EXPECT_DOUBLE_EQ(Time::GetTime(), Time::GetFixedTime());
    }
    void Update() override {
        updateDeltas.push_back(Time::GetDeltaTime());
        phases.push_back(Time::GetCurrentPhase());
    }
    void OnEndOfFrame() override { fixedPerFrame.push_back(0); }
};

using FrameDriverTest = EngineTest;

TEST_F(FrameDriverTest, PhasesRunInEngineOrderAndFrameCountAdvancesLast) {
    auto object = platform::SceneObject::Create("A", scene.get());
    object->AddComponent<Recorder>("A");
    object->AddComponent<Recorder>("B");
    // Awake and OnEnable run inside AddComponent, so A has both before B exists; Start waits for
    // the first frame.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));

    struct FrameProbe : platform::Component {
        std::vector<int> frameCounts;
        // Reads the count late in the frame: the expected {0, 1} shows that it goes up only after
        // LateUpdate.
        void LateUpdate() override { frameCounts.push_back(Time::GetFrameCount()); }
    };
    auto probe = object->AddComponent<FrameProbe>();

    // As long as one default fixed step, so FixedUpdate runs exactly once.
    FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate",
                                                       "A.Update", "B.Update", "A.OnGUI", "B.OnGUI", "A.LateUpdate",
                                                       "B.LateUpdate", "A.OnEndOfFrame", "B.OnEndOfFrame"}));
    EXPECT_EQ(Time::GetFrameCount(), 1);
    // A frame of zero length adds no fixed step but still runs the other phases; Start does not
    // come again.
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"A.Update", "B.Update", "A.OnGUI", "B.OnGUI", "A.LateUpdate",
                                                       "B.LateUpdate", "A.OnEndOfFrame", "B.OnEndOfFrame"}));
    EXPECT_EQ(probe->frameCounts, (std::vector<int>{0, 1}));
    EXPECT_EQ(Time::GetFrameCount(), 2);
    EXPECT_EQ(Time::GetCurrentPhase(), FramePhase::None);
}

// One table row: frame lengths in unscaled seconds, the time scale, and the FixedUpdate count
// expected for each frame.
struct FixedCase {
    const char* name;
    std::vector<float> frames;
    float timeScale;
    std::vector<int> expectedSteps;
};

class FixedStepTable : public EngineTest, public ::testing::WithParamInterface<FixedCase> {};

// Each frame adds its scaled length to what is left over, and every full 0.02 s in the sum is one
// step. With frames of 0.03, the first runs one step and leaves 0.01, and the second has 0.04 and
// runs two. At half speed a 0.02 frame adds 0.01, so only every second frame steps. For the capped
// case, 1/3 s holds 16 whole steps.
TEST_P(FixedStepTable, FixedUpdateCountsFollowTheAccumulator) {
    const FixedCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    auto counter = platform::SceneObject::Create("C", scene.get())->AddComponent<StepCounter>();
    for (float dt : c.frames) FrameDriver::RunFrame(dt);
    counter->fixedPerFrame.pop_back();  // the slot opened after the last frame
    EXPECT_EQ(counter->fixedPerFrame, c.expectedSteps);
    // The step length does not change with the time scale; only the number of steps does.
    for (float d : counter->fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FixedStepTable,
    ::testing::Values(FixedCase{"OneStepPerFrame", {0.02f, 0.02f, 0.02f}, 1.0f, {1, 1, 1}},
                      FixedCase{"ShortFramesAccumulate", {0.01f, 0.01f, 0.01f, 0.01f}, 1.0f, {0, 1, 0, 1}},
                      FixedCase{"ThirdStepsCarryOver", {0.03f, 0.03f, 0.03f, 0.03f}, 1.0f, {1, 2, 1, 2}},
                      FixedCase{"LongFrameCatchesUp", {0.1f}, 1.0f, {5}},
                      // A frame past the maximum delta (1/3 s) only catches up 16 steps.
                      FixedCase{"CatchUpIsCapped", {1.0f, 0.02f}, 1.0f, {16, 1}},
                      FixedCase{"DoubleSpeed", {0.02f, 0.02f}, 2.0f, {2, 2}},
                      FixedCase{"HalfSpeed", {0.02f, 0.02f, 0.02f}, 0.5f, {0, 1, 0}},
                      FixedCase{"Paused", {0.02f, 0.5f}, 0.0f, {0, 0}}, FixedCase{"ZeroFrame", {0.0f}, 1.0f, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameDriverTest, ScaledAndUnscaledClocks) {
    auto counter = platform::SceneObject::Create("C", scene.get())->AddComponent<StepCounter>();
    Time::SetTimeScale(0.5f);
    FrameDriver::RunFrame(0.1f);
    FrameDriver::RunFrame(0.1f);
    EXPECT_FLOAT_EQ(Time::GetUnscaledDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::GetDeltaTime(), 0.05f);
    EXPECT_NEAR(Time::GetUnscaledTime(), 0.2, 1e-6);
    EXPECT_NEAR(Time::GetTime(), 0.1, 1e-6);
    EXPECT_NEAR(Time::GetRealtimeSinceStartup(), 0.2, 1e-6);
    EXPECT_NEAR(Time::GetFixedTime(), 0.1, 1e-6);
    // Each frame adds 0.05 scaled seconds. The first runs two steps and leaves 0.01, the second
    // has 0.06 and runs three, which makes five steps and a fixed time of 0.1.
    ASSERT_EQ(counter->fixedDeltas.size(), 5u);
    // Inside FixedUpdate the unscaled delta is the fixed step in real seconds.
    EXPECT_FLOAT_EQ(counter->fixedUnscaledDeltas[0], 0.04f);
    EXPECT_EQ(counter->updateDeltas, (std::vector<float>{0.05f, 0.05f}));
    EXPECT_EQ(counter->phases, (std::vector<FramePhase>{FramePhase::Update, FramePhase::Update}));

    // A long frame: the scaled delta is capped, the unscaled one is not.
    Time::SetTimeScale(1.0f);
    FrameDriver::RunFrame(2.0f);
    EXPECT_FLOAT_EQ(Time::GetUnscaledDeltaTime(), 2.0f);
    EXPECT_FLOAT_EQ(Time::GetDeltaTime(), Time::DefaultMaximumDeltaTime);
    // The full 2.0 s count here despite the cap: 0.1 + 0.1 + 2.0.
    EXPECT_NEAR(Time::GetRealtimeSinceStartup(), 2.2, 1e-6);

    Time::SetFixedDeltaTime(0.05f);
    EXPECT_FLOAT_EQ(Time::GetFixedDeltaTime(), 0.05f);
    // A delta set by hand is not capped: 0.375 is above the 1/3 s maximum and is still read back
    // unchanged.
    Time::SetDeltaTime(0.375f);
    EXPECT_FLOAT_EQ(Time::GetDeltaTime(), 0.375f);
    // Restores the settings as well as the counters: the fixed step goes from 0.05 back to 0.02.
    Time::Reset();
    EXPECT_EQ(Time::GetFrameCount(), 0);
    EXPECT_FLOAT_EQ(Time::GetFixedDeltaTime(), 0.02f);
    EXPECT_EQ(Time::GetTime(), 0.0);
}

TEST_F(FrameDriverTest, BadClockInputIsRefused) {
    EXPECT_THROW(FrameDriver::RunFrame(-0.1f), std::invalid_argument);
    EXPECT_THROW(FrameDriver::RunFrame(std::nanf("")), std::invalid_argument);
    EXPECT_THROW(FrameDriver::RunFrame(INFINITY), std::invalid_argument);
    EXPECT_THROW(Time::SetTimeScale(-1.0f), std::invalid_argument);
    EXPECT_THROW(Time::SetFixedDeltaTime(0.0f), std::invalid_argument);
    EXPECT_THROW(Time::SetMaximumDeltaTime(std::nanf("")), std::invalid_argument);
    // A refused call leaves no trace: the scale keeps its default and no frame has been counted.
    EXPECT_FLOAT_EQ(Time::GetTimeScale(), 1.0f);
    EXPECT_EQ(Time::GetFrameCount(), 0);

    // Calls RunFrame from within a running frame. Zero is a valid length, so the logic_error can
    // only come from the nesting; it is caught here so that it does not reach the driver.
    struct Reentrant : platform::Component {
        bool threw = false;
        void Update() override {
            try {
                FrameDriver::RunFrame(0.0f);
            } catch (const std::logic_error&) {
                threw = true;
            }
        }
    };
    auto reentrant = platform::SceneObject::Create("R", scene.get())->AddComponent<Reentrant>();
    FrameDriver::RunFrame(0.0f);
    EXPECT_TRUE(reentrant->threw);
    // The outer frame finished normally and cleared its running state.
    EXPECT_FALSE(FrameDriver::IsRunningFrame());
}

TEST_F(FrameDriverTest, ThrowingCallbackIsReportedAndTheFrameGoesOn) {
    struct Thrower : platform::Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    std::vector<std::string> reports;
    // The handler gets the exception as a pointer, so it has to be rethrown to read its message.
    platform::World::SetExceptionHandler([&](platform::Component& c, const char* callback, std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            reports.push_back(platform::ShortTypeName(c.GetTypeName()) + "." + callback + ":" + ex.what());
        }
    });
    auto object = platform::SceneObject::Create("A", scene.get());
    object->AddComponent<Thrower>();
    object->AddComponent<Recorder>("B");
    TakeJournal();
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(reports, (std::vector<std::string>{"Thrower.Update:boom"}));
    // B comes after the throwing component on the same object and still gets its whole frame.
    // FixedUpdate is absent because the frame has zero length.
    EXPECT_EQ(TakeJournal(),
              (std::vector<std::string>{"B.Start", "B.Update", "B.OnGUI", "B.LateUpdate", "B.OnEndOfFrame"}));
    EXPECT_EQ(Time::GetFrameCount(), 1);
}

TEST_F(FrameDriverTest, ApplicationEventsAndQuitRequest) {
    auto object = platform::SceneObject::Create("A", scene.get());
    // Frame callbacks are switched off here, so the journal holds only lifecycle callbacks and
    // application events.
    object->AddComponent<Recorder>("A", false);
    auto disabled = object->AddComponent<Recorder>("D", false);
    disabled->SetEnabled(false);
    platform::SceneObject::Create("T")->AddComponent<Recorder>("T", false);  // a template object never hears events
    TakeJournal();

    FrameDriver::SendApplicationFocus(false);
    FrameDriver::SendApplicationPause(true);
    FrameDriver::SendApplicationFocus(true);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"A.Focus(false)", "A.Pause(true)", "A.Focus(true)"}));

    EXPECT_FALSE(FrameDriver::IsQuitRequested());
    // Gets A's Start out of the way, so that the comparison after the quit request sees nothing
    // but Quit.
    FrameDriver::RunFrame(0.0f);
    TakeJournal();
    FrameDriver::RequestQuit();
    EXPECT_TRUE(FrameDriver::IsQuitRequested());
    // A request only sets the flag; the components hear of it during the next frame.
    EXPECT_TRUE(TakeJournal().empty());
    FrameDriver::RunFrame(0.0f);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"A.Quit"}));
    FrameDriver::SendApplicationQuit();  // once per run
    FrameDriver::RunFrame(0.0f);
    EXPECT_TRUE(TakeJournal().empty());
    // Resetting the world also withdraws the quit request, so it cannot leak into a later run.
    platform::World::Reset();
    EXPECT_FALSE(FrameDriver::IsQuitRequested());
}

}  // namespace
