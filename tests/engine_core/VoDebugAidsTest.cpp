#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "EngineLoopTestSupport.h"
#include "engine/core/base/VoCheat.h"
#include "engine/core/base/VoEditorRuntimePrefs.h"
#include "engine/core/debug/VoDebugPlayAnimButton.h"
#include "engine/core/debug/VoDebugTimer.h"
#include "engine/core/debug/VoFPSCounter.h"
#include "engine/core/scenes/VoEditorOnly.h"

namespace {

using looptest::EngineLoopTest;

class FPSCounterTest : public EngineLoopTest {
protected:
    std::shared_ptr<VoFPSCounter> MakeCounter(float bufferDepth = 1.0f) {
        auto object = MakeObject("FPS", false);
        label = object->AddComponent<VoUIText>();
        auto counter = object->AddComponent<VoFPSCounter>();
        counter->BufferDepth = bufferDepth;
        counter->CountLabel = label;
        object->SetActive(true);
        return counter;
    }

    std::shared_ptr<VoUIText> label;
};

TEST_F(FPSCounterTest, ShowsZeroOnTheFirstFrameThenTheSteadyRate) {
    auto counter = MakeCounter();
    EXPECT_TRUE(assertions.empty());
    EXPECT_EQ(counter->BufferLength(), 120);
    RunFrames(1, 1.0f / 60.0f);
    EXPECT_EQ(label->GetText(), "0.00");
    RunFrames(1, 1.0f / 60.0f);
    EXPECT_EQ(label->GetText(), "60.00");
    // Past the window, old samples drop out and the rate holds.
    RunFrames(300, 1.0f / 60.0f);
    EXPECT_EQ(label->GetText(), "60.00");
    RunFrames(90, 1.0f / 30.0f);
    EXPECT_EQ(label->GetText(), "30.00");
}

TEST_F(FPSCounterTest, FullBufferKeepsOldSamplesAndReadsLow) {
    MakeCounter(0.5f);
    // 240 fps over a window sized for 60 samples: once the buffer is full a
    // frame's time is not stored, so the rate reads below the true one.
    RunFrames(200, 1.0f / 240.0f);
    const float shown = std::stof(label->GetText());
    EXPECT_GT(shown, 120.0f);
    EXPECT_LT(shown, 240.0f);
}

TEST_F(FPSCounterTest, ChangingTheDepthRestartsWithANewBuffer) {
    auto counter = MakeCounter();
    RunFrames(70, 1.0f / 60.0f);
    EXPECT_EQ(label->GetText(), "60.00");
    counter->BufferDepth = 0.5f;
    RunFrames(1, 1.0f / 60.0f);
    EXPECT_EQ(counter->BufferLength(), 60);
    EXPECT_EQ(label->GetText(), "0.00");
    RunFrames(40, 1.0f / 60.0f);
    EXPECT_EQ(label->GetText(), "60.00");
}

TEST_F(FPSCounterTest, DegenerateDepthsStillMeasure) {
    for (float depth : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        auto counter = MakeCounter(depth);
        EXPECT_EQ(counter->BufferLength(), 2) << depth;
        RunFrames(5, 0.5f / 60.0f);
        EXPECT_FALSE(label->GetText().empty());
        platform::DestroyImmediate(counter->GetSceneObject());
    }
}

TEST_F(FPSCounterTest, LoopIsTheComponentsOwnAndPausesWithIt) {
    auto counter = MakeCounter();
    VoLoopController* root = VoMasterLoopRunner::Instance().RootController(VoLoopPhase::Update);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Loops().First()->Name(), "VoFPSCounter->Update Position And Size");
    RunFrames(1, 0.1f);
    counter->SetEnabled(false);
    RunFrames(1, 0.1f);
    EXPECT_EQ(label->GetText(), "0.00");
}

TEST_F(FPSCounterTest, MissingLabelFailsValidation) {
    auto object = MakeObject("FPS", false);
    object->AddComponent<VoFPSCounter>();
    object->SetActive(true);
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("Null count label on Vo FPS counter."), std::string::npos);
    RunFrames(2, 0.1f);  // runs without a label
}

TEST_F(EngineLoopTest, DebugOnlyObjectsRemoveThemselvesOnWake) {
    auto cheat = MakeObject("Cheat");
    cheat->AddComponent<VoCheat>();
    auto button = MakeObject("Button");
    button->AddComponent<VoDebugPlayAnimButton>()->OnClick();
    RunFrames(1, 0.1f);
    EXPECT_TRUE(cheat->IsDestroyed());
    EXPECT_TRUE(button->IsDestroyed());
}

TEST_F(EngineLoopTest, EditorOnlyObjectGoesWhenLoadedBesideAnotherScene) {
    auto setUp = [](const std::shared_ptr<platform::SceneObject>& object) {
        auto events = object->AddComponent<VoUIEventSystem>();
        auto editorOnly = object->AddComponent<VoEditorOnly>();
        editorOnly->Reset();
        EXPECT_FALSE(events->GetEnabled());
        EXPECT_EQ(editorOnly->EventSystem().lock(), events);
        return events;
    };

    // Alone: the scene's own dispatcher is turned on.
    auto alone = MakeObject("Events", false);
    auto events = setUp(alone);
    alone->SetActive(true);
    EXPECT_TRUE(events->GetEnabled());
    RunFrames(1, 0.1f);
    EXPECT_FALSE(alone->IsDestroyed());

    // Beside another loaded scene: the object removes itself.
    auto extra = platform::World::CreateScene("Additive");
    auto additive = platform::SceneObject::Create("Events", extra.get());
    additive->SetActive(false);
    setUp(additive);
    additive->SetActive(true);
    RunFrames(1, 0.1f);
    EXPECT_TRUE(additive->IsDestroyed());
}

TEST(VoDebugTimerTest, TimesActionsAndWritesNothing) {
    auto sink = std::make_shared<platform::CapturingLogSink>();
    auto previous = platform::PlatformLog::SetSink(sink);
    VoDebugTimer::TimedActions().clear();
    const DateTime before = DateTime::Now();
    VoDebugTimer::LogActionStart("load", "start");
    VoDebugTimer::LogActionStart("load", "again");
    VoDebugTimer::LogActionStart(nullptr, "no id");
    ASSERT_EQ(VoDebugTimer::TimedActions().size(), 1u);
    // The first start counts, in local time.
    const DateTime started = VoDebugTimer::TimedActions().at("load");
    EXPECT_EQ(started.Kind(), DateTimeKind::Local);
    EXPECT_GE(started.Ticks(), before.Ticks());
    EXPECT_LE(started.Ticks(), DateTime::Now().Ticks());
    VoDebugTimer::LogActionEnd("load", "done");
    VoDebugTimer::LogActionEnd("never", "done");
    EXPECT_TRUE(VoDebugTimer::TimedActions().empty());
    VoDebugTimer::LogLaunchEvent("Boot", "ready");
    VoDebugTimer::Log("Action", "message", started, true);
    platform::PlatformLog::SetSink(previous);
    EXPECT_TRUE(sink->Entries().empty());
    EXPECT_THROW(VoDebugTimer::ConvertTimingLogsToTSV(), std::logic_error);
}

// The answers that depend on their arguments or on a lookup; the rest are
// constants of the shipped configuration.
TEST(VoEditorRuntimePrefsTest, OutsideTheEditorDefaultsPassThroughAndNoEditorTypeIsFound) {
    for (int fallback : {7, -3}) EXPECT_EQ(VoEditorRuntimePrefs::GetBuildWindowInt("Any", fallback), fallback);
    for (bool fallback : {true, false}) EXPECT_EQ(VoEditorRuntimePrefs::GetBuildWindowBool("Any", fallback), fallback);
    EXPECT_EQ(VoEditorRuntimePrefs::GetBuildWindowString("Any", "x"), "x");
    EXPECT_EQ(VoEditorRuntimePrefs::QuorvalenWindowType(), nullptr);
    EXPECT_EQ(VoEditorRuntimePrefs::AssetDatabaseWindowType(), nullptr);
    EXPECT_TRUE(VoEditorRuntimePrefs::GetDynamicBundlesForAppliedScheme().empty());
}

}  // namespace
