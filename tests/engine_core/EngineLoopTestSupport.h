/*
 * Redirects the engine's process-wide outputs into fixture members for the length of one test: the
 * log sink, the assertion hook and the world's exception handler. A test builds objects in the
 * scene made by SetUp, steps whole frames with RunFrames, then reads assertions, engineExceptions
 * or LogContains. SetUp and TearDown belong together, because the hooks capture this fixture and
 * the old sink has to be put back.
 */
#pragma once
// Shared fixture of the loop runner and component tests: a fresh world, clock
// and master runner per test, a captured log and captured assertion failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoLoopPhase.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/scenes/VoComponent.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace looptest {

class EngineLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::World::Reset();
        VoMasterLoopPhase::Set(VoLoopPhase::Update);
        VoComponent::VerboseLoopNames = false;
        log = std::make_shared<platform::CapturingLogSink>();
        previousSink = platform::PlatformLog::SetSink(log);
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
        // An exception that leaves a component callback arrives as an exception_ptr, so it is
        // thrown again here just to read its text. An Update that throws "boom" is recorded as
        // "Update: boom".
        platform::World::SetExceptionHandler(
            [this](platform::Component&, const char* callback, std::exception_ptr error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    engineExceptions.push_back(std::string(callback) + ": " + e.what());
                }
            });
        scene = platform::World::CreateScene("Main");
    }

    void TearDown() override {
        // The world is reset while the hook and the capturing sink are still in place, so messages
        // from tearing down components do not reach the outer log.
        platform::World::Reset();
        VoAssert::SetFailureHook(nullptr);
        platform::PlatformLog::SetSink(previousSink);
        VoComponent::VerboseLoopNames = false;
    }

    static void RunFrames(int count, float dt) {
        for (int i = 0; i < count; ++i) platform::FrameDriver::RunFrame(dt);
    }

    // A new active root object in the main scene; inactive ones take components
    // without waking them, so tests can set fields first.
    std::shared_ptr<platform::SceneObject> MakeObject(const std::string& name, bool active = true) {
        auto object = platform::SceneObject::Create(name, scene.get());
        if (!active) object->SetActive(false);
        return object;
    }

    bool LogContains(const std::string& fragment) const {
        auto texts = log->Texts();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return text.find(fragment) != std::string::npos; });
    }

    std::shared_ptr<platform::Scene> scene;
    std::shared_ptr<platform::CapturingLogSink> log;
    std::shared_ptr<platform::LogSink> previousSink;
    std::vector<std::string> assertions;
    std::vector<std::string> engineExceptions;
};

}  // namespace looptest
