#pragma once
// Fixture of the state animators: the sound test's world with the sound
// manager started and the master loop runner made, animators built on an
// inactive object and woken when the test has set their inspector fields,
// and clips that pose the object's x by their time.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../engine_presentation/AnimationTestSupport.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

class StateAnimatorTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        VoMasterLoopRunner::Instance();
        StartManager();
    }

    // The component T on a new object; `configure` runs before the wake.
    template <class T>
    std::shared_ptr<T> Make(const std::string& name, const std::function<void(T&, platform::SceneObject&)>& configure) {
        auto object = platform::SceneObject::Create(name, scene.get());
        object->SetActive(false);
        auto component = object->AddComponent<T>();
        if (configure) configure(*component, *object);
        object->SetActive(true);
        return component;
    }

    static VoPlayableAnimationData Data(std::shared_ptr<platform::EngineObject> animation) {
        return {std::move(animation), {}};
    }
    static std::shared_ptr<platform::AnimationClip> Pose(const std::string& name, float length) {
        return animtest::PoseClip(name, length);
    }
    // Whether the wait is the continue-at-once instruction; releases it.
    static bool ContinuesAtOnce(VoYieldInstruction* wait) {
        const bool atOnce = dynamic_cast<VoYield::VoContinueImmediatelyInstruction*>(wait) != nullptr;
        VoYieldInstruction::DisposeChain(wait);
        return atOnce;
    }
    static float X(const platform::Component& component) { return component.GetSceneObject()->GetLocalPosition().x; }
    static double Now() { return platform::Time::GetTime(); }
    static void Frames(int count, float dt = Dt) { platform::FrameDriver::RunFrames(count, dt); }
    // Frames until the animator stops animating (at most 200); the time it took.
    template <class T>
    static double RunUntilIdle(T& animator, float dt) {
        const double start = Now();
        for (int i = 0; i < 200 && animator.IsAnimating(); ++i) Frames(1, dt);
        return Now() - start;
    }
    // The starts among Played(since).
    static std::vector<std::string> Started(int since) {
        std::vector<std::string> starts;
        for (std::string& line : Played(since))
            if (line.rfind("start ", 0) == 0) starts.push_back(std::move(line));
        return starts;
    }
    int LogCountOf(const std::string& text) const {
        int count = 0;
        for (const std::string& line : logs.sink->Texts()) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    // The assertion messages so far, without their prefix, emptied.
    std::vector<std::string> TakeAssertions() {
        std::vector<std::string> messages;
        for (std::string message : std::exchange(assertions, {})) {
            const std::string prefix = "Assertion Failed: ";
            if (message.rfind(prefix, 0) == 0) message.erase(0, prefix.size());
            if (const auto context = message.find(" Context="); context != std::string::npos) message.erase(context);
            messages.push_back(std::move(message));
        }
        return messages;
    }
};
