/*
 * Checks how components wake, how their loops pause, resume and stop with them, and how singleton
 * components create and keep one instance. Each test builds scene objects through the fixture,
 * advances time with RunFrames, and then compares counters or the master runner's loop count. Many
 * effects appear on a later frame and not at the call, so the number of frames between two checks
 * is part of what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineLoopTestSupport.h"
#include "engine/core/base/VoSingletonComponent.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoLoopBehaviour.h"

namespace componenttest {

using looptest::EngineLoopTest;

// Writes its hooks to a journal and counts the steps of the loops it starts.
class Probe : public VoComponent {
public:
    std::vector<std::string> hooks;
    int steps = 0;

    // A loop that counts one step, then waits the given seconds, for ever.
    VoLoopHandleCreator StartCounting(std::string_view tag, float waitSeconds = 0.0f, bool immediate = false) {
        // The loop holds the component weakly. A strong reference would let the loop keep alive
        // the very component whose end should stop it.
        std::weak_ptr<Probe> weak = WeakSelf<Probe>();
        return StartLoop(VoUpdateLoop([weak, waitSeconds]() -> VoYieldInstruction* {
                             auto self = VoLockLive(weak);
                             if (!self) return nullptr;
                             ++self->steps;
                             // With no wait the loop steps once per frame, so steps then equals
                             // the number of frames it ran.
                             return waitSeconds > 0.0f ? VoYield::WaitForSeconds(waitSeconds).Get()
                                                       : VoYield::Continue().Get();
                         }),
                         tag, immediate);
    }

protected:
    void DoValidate() override { hooks.push_back("Validate"); }
    void DoAwake() override { hooks.push_back("Awake"); }
    void DoStart() override { hooks.push_back("Start"); }
};

class Ticker : public VoLoopBehaviour {
public:
    int updates = 0;

protected:
    void DoValidate() override {}
    void DoStart() override {}
    VoYieldInstruction* DoUpdate() override {
        ++updates;
        // Far longer than the frames a test runs, so a second update can come only from a restart
        // and not from the wait running out.
        return VoYield::WaitForSeconds(100.0f);
    }
};

class TestManager : public VoSingletonComponent<TestManager> {
public:
    int awakes = 0;
    std::string GetSingletonSceneObjectName() const override { return "_TestManager"; }

protected:
    // Counts per instance, which shows both that a duplicate was never woken and that a
    // replacement woke for itself.
    void DoAwake() override { ++awakes; }
};

TEST_F(EngineLoopTest, WakeRunsValidateAwakeStartOnce) {
    auto probe = MakeObject("Obj")->AddComponent<Probe>();
    EXPECT_EQ(probe->hooks, (std::vector<std::string>{"Validate", "Awake", "Start"}));
    // Adding the component to an active object has already run the three hooks. Repeating the
    // calls by hand and then running a frame must add no fourth entry.
    probe->TryDoValidate();
    probe->TryDoAwake(true);
    probe->TryDoStart();
    RunFrames(1, 0.1f);
    EXPECT_EQ(probe->hooks.size(), 3u);
}

TEST_F(EngineLoopTest, EngineSideWakeOfInactiveObjectStartsBeforeAwake) {
    auto object = MakeObject("Hidden", false);
    auto probe = object->AddComponent<Probe>();
    EXPECT_TRUE(probe->hooks.empty());
    probe->TryDoValidate();
    probe->TryDoAwake(true);
    // The engine woke it during the brief activation; DoAwake comes after.
    EXPECT_EQ(probe->hooks, (std::vector<std::string>{"Validate", "Start", "Awake"}));
    // The activation was temporary, and the object must be left inactive as it was found.
    EXPECT_FALSE(object->GetActiveSelf());
}

TEST_F(EngineLoopTest, HooksOnDestroyedComponentDoNothing) {
    auto object = MakeObject("Hidden", false);
    auto probe = object->AddComponent<Probe>();
    // The test's shared pointer still keeps the C++ object in memory, so the hooks can be called
    // on it. The inactive object had run none before.
    platform::DestroyImmediate(object.get());
    probe->TryDoValidate();
    probe->TryDoAwake(true);
    probe->TryDoStart();
    EXPECT_TRUE(probe->hooks.empty());
}

TEST_F(EngineLoopTest, LoopNamesAreClassArrowTag) {
    auto probe = MakeObject("Obj")->AddComponent<Probe>();
    EXPECT_EQ(probe->GetLoopName("Tick"), "Probe->Tick");
    EXPECT_EQ(probe->StartCounting("Tick").Loop->Name(), "Probe->Tick");
    VoComponent::VerboseLoopNames = true;
    // The verbose form puts the scene and object path before the full type name and the tag.
    EXPECT_EQ(probe->GetLoopName("Tick"), "[Main]->Obj->componenttest::Probe->Tick");
    // A tag equal to the deep name with instance id is taken as the whole name.
    const std::string deepName =
        "[Main]->Obj->Probe (" + std::to_string(probe->GetSceneObject()->GetInstanceID()) + ")";
    EXPECT_EQ(probe->GetLoopName(deepName), deepName);
}

TEST_F(EngineLoopTest, DisabledComponentPausesItsLoopsWithoutCountingDown) {
    auto probe = MakeObject("Obj")->AddComponent<Probe>();
    // The loop steps on the first frame and then waits 1 second. Two frames use 0.5, the 20
    // disabled frames use nothing, and after enabling, one frame reaches 0.75 and the next reaches
    // 1.0, which gives the second step. Quarters are exact in floating point, so the sum hits 1
    // without rounding.
    probe->StartCounting("wait", 1.0f);
    RunFrames(1, 0.25f);
    EXPECT_EQ(probe->steps, 1);
    RunFrames(2, 0.25f);  // half of the wait gone
    probe->SetEnabled(false);
    RunFrames(20, 0.25f);
    EXPECT_EQ(probe->steps, 1);
    probe->SetEnabled(true);
    RunFrames(1, 0.25f);
    EXPECT_EQ(probe->steps, 1);
    RunFrames(1, 0.25f);  // the rest of the wait
    EXPECT_EQ(probe->steps, 2);
}

TEST_F(EngineLoopTest, InactiveParentPausesComponentLoops) {
    auto parent = MakeObject("Parent");
    auto probe = platform::SceneObject::Create("Child", *parent)->AddComponent<Probe>();
    probe->StartCounting("tick");
    RunFrames(1, 0.1f);
    EXPECT_EQ(probe->steps, 1);
    parent->SetActive(false);
    // True at once, before any frame, although the component itself was not disabled: an inactive
    // ancestor is enough.
    EXPECT_TRUE(probe->IsPausingLoop());
    RunFrames(3, 0.1f);
    EXPECT_EQ(probe->steps, 1);
    parent->SetActive(true);
    // One frame gives one step, so the frames missed during the pause are not made up.
    RunFrames(1, 0.1f);
    EXPECT_EQ(probe->steps, 2);
}

TEST_F(EngineLoopTest, DestroyedComponentStopsItsLoops) {
    auto object = MakeObject("Obj");
    auto probe = object->AddComponent<Probe>();
    // Only this loop gets a handle that is kept. The difference decides which loop remains in the
    // runner after the component is destroyed.
    auto handle = probe->StartCounting("held").CreateHandlePtr();
    probe->StartCounting("free");
    RunFrames(1, 0.1f);
    EXPECT_EQ(probe->steps, 2);
    EXPECT_EQ(VoMasterLoopRunner::Instance().Count(), 2);

    platform::Destroy(object.get());
    RunFrames(1, 0.1f);  // destroyed at the end of this frame
    EXPECT_FALSE(probe->IsPausingLoop());
    // A destroyed component asks for stopping and no longer for pausing, so its loops end instead
    // of waiting for it to return.
    EXPECT_TRUE(probe->IsStoppingLoop());
    RunFrames(1, 0.1f);
    // Both loops stepped once more in the frame that ended with the destruction, from 2 to 4, and
    // no more in the frame after it.
    EXPECT_EQ(probe->steps, 4);
    // The loop without handle is gone; the held one waits in limbo.
    EXPECT_TRUE(handle->Stopped());
    EXPECT_FALSE(handle->Playing());
    EXPECT_EQ(VoMasterLoopRunner::Instance().Count(), 1);
    // Releasing the last handle lets the runner drop the loop, which it does during the next
    // frame.
    handle.reset();
    RunFrames(1, 0.1f);
    EXPECT_EQ(VoMasterLoopRunner::Instance().Count(), 0);
}

TEST_F(EngineLoopTest, ImmediateFirstStepRunsOnDisabledComponent) {
    auto probe = MakeObject("Obj")->AddComponent<Probe>();
    probe->SetEnabled(false);
    auto creator = probe->StartCounting("now", 0.0f, true);
    // No frame has run yet, so this step was taken inside StartCounting itself, although the
    // component is disabled.
    EXPECT_EQ(probe->steps, 1);
    // Only after the step did the component become the loop's remote control.
    EXPECT_TRUE(creator.Loop->HasRemoteControl());
    EXPECT_TRUE(creator.Loop->Paused());
    RunFrames(2, 0.1f);
    EXPECT_EQ(probe->steps, 1);
}

TEST_F(EngineLoopTest, ComponentControllerFollowsTheComponent) {
    auto probe = MakeObject("Obj")->AddComponent<Probe>();
    VoLoopController controller("Owned", false);
    int count = 0;
    controller.AddLoop(VoUpdateLoop([&count] {
                           ++count;
                           return VoYield::Continue().Get();
                       }),
                       "inner");
    // The controller was not paused itself, so when the component is disabled the pause must come
    // from the component it now follows.
    probe->StartController(&controller, VoLoopPhase::Update);
    RunFrames(1, 0.1f);
    EXPECT_EQ(count, 1);
    probe->SetEnabled(false);
    RunFrames(1, 0.1f);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(controller.Paused());
}

TEST_F(EngineLoopTest, UpdateLoopStartedTwiceIsOneLoop) {
    auto ticker = MakeObject("Obj")->AddComponent<Ticker>();
    // Adding the component already started its loop, without a call to StartUpdateLoop.
    EXPECT_EQ(VoMasterLoopRunner::Instance().Count(), 1);
    EXPECT_EQ(VoMasterLoopRunner::Instance().RootController(VoLoopPhase::Update)->Loops().First()->Name(),
              "Ticker->DoUpdate");
    RunFrames(1, 0.1f);
    EXPECT_EQ(ticker->updates, 1);
    // The loop is in its long wait. Had this call restarted it, the next frame would have raised
    // updates to 2.
    ticker->StartUpdateLoop();
    RunFrames(1, 0.1f);
    EXPECT_EQ(VoMasterLoopRunner::Instance().Count(), 1);
    EXPECT_EQ(ticker->updates, 1);

    // Stopped, then started again: from the beginning, not the rest of the wait.
    ticker->StopUpdateLoop();
    RunFrames(1, 0.1f);
    EXPECT_EQ(ticker->updates, 1);
    ticker->StartUpdateLoop();
    RunFrames(1, 0.1f);
    EXPECT_EQ(ticker->updates, 2);
    EXPECT_EQ(VoMasterLoopRunner::Instance().Count(), 1);
}

TEST_F(EngineLoopTest, DestroyedLoopBehaviourReleasesItsLoop) {
    auto object = MakeObject("Obj");
    auto ticker = object->AddComponent<Ticker>();
    RunFrames(1, 0.1f);
    EXPECT_NE(ticker->UpdateLoopHandle(), nullptr);
    platform::DestroyImmediate(object.get());
    // The handle is dropped at once on destruction, but the loop leaves the runner only when the
    // next frame has run.
    EXPECT_EQ(ticker->UpdateLoopHandle(), nullptr);
    RunFrames(1, 0.1f);
    EXPECT_EQ(VoMasterLoopRunner::Instance().Count(), 0);
}

TEST_F(EngineLoopTest, SingletonLivesOnItsOwnKeptRootObject) {
    // LiveInstance only looks, so it gives null before first use, while Instance creates the
    // component and its object.
    EXPECT_EQ(TestManager::LiveInstance(), nullptr);
    auto manager = TestManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->awakes, 1);
    EXPECT_EQ(TestManager::Instance(), manager);
    EXPECT_EQ(manager->GetSceneObject()->GetName(), "_TestManager");
    EXPECT_EQ(manager->GetSceneObject()->GetScene(), &platform::World::GetPersistentScene());

    platform::DestroyImmediate(manager->GetSceneObject());
    auto fresh = TestManager::Instance();
    // manager still holds the old component, so its memory cannot be reused and a different
    // address proves a new instance.
    EXPECT_NE(fresh, manager);
    EXPECT_EQ(fresh->awakes, 1);
}

TEST_F(EngineLoopTest, DuplicateSingletonIsDestroyedWithWarning) {
    auto first = TestManager::Instance();
    auto extraObject = MakeObject("Extra");
    auto second = extraObject->AddComponent<TestManager>();
    // The newcomer is turned away before DoAwake, so work done there is not repeated for a
    // duplicate.
    EXPECT_EQ(second->awakes, 0);
    EXPECT_TRUE(LogContains("Attempted to add multiple TestManager singletons."));
    RunFrames(1, 0.1f);
    // The whole object goes and not just the component, and only after a frame, so the extra one
    // still exists right after being added.
    EXPECT_TRUE(extraObject->IsDestroyed());
    EXPECT_EQ(TestManager::Instance(), first);
    EXPECT_FALSE(first->IsDestroyed());
}

TEST_F(EngineLoopTest, SingletonOnChildObjectLogsErrorAndStillServes) {
    auto parent = MakeObject("Parent");
    auto manager = platform::SceneObject::Create("Child", *parent)->AddComponent<TestManager>();
    EXPECT_TRUE(
        LogContains("Singleton behaviours must be on root SceneObjects so KeepAcrossSceneLoads can be set on them.  "
                    "Type=componenttest::TestManager"));
    // The error does not reject the component. It becomes the instance and wakes once, and its
    // object is renamed from "Child" to the singleton's own name.
    EXPECT_EQ(TestManager::Instance(), manager);
    EXPECT_EQ(manager->GetSceneObject()->GetName(), "_TestManager");
    EXPECT_EQ(manager->awakes, 1);
}

}  // namespace componenttest
