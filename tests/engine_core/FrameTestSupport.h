#pragma once
// Fixture for engine-core code that runs on the master loop runner: a fresh
// world, scene registry, screen and device per test, a
// capturing log, collected assertion messages, and helpers that yield an
// instruction from a loop and step whole frames.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "platform/engine/Device.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/SceneLoading.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"

namespace frametest {

// Yields the instruction once, then marks the flag; runs on the master runner.
inline VoCoroutineSequence AwaitRoutine(VoYieldInstruction* instruction, std::shared_ptr<bool> done) {
    co_yield instruction;
    *done = true;
    co_yield VoYield::Stop();
}

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Clean();
        _sink = std::make_shared<platform::CapturingLogSink>();
        _previousSink = platform::PlatformLog::SetSink(_sink);
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
        mainScene = platform::World::CreateScene("Main");
        VoMasterLoopRunner::Instance();
    }
    void TearDown() override {
        Clean();
        VoAssert::SetFailureHook(nullptr);
        platform::PlatformLog::SetSink(_previousSink);
    }

    static void Clean() {
        platform::World::Reset();
        platform::SceneLoading::Reset();
        platform::Screen::Reset();
        platform::Device::Reset();
    }

    static void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) platform::FrameDriver::RunFrame(0.02f);
    }

    // Starts a loop that yields the instruction at its next Update step; the
    // flag turns true once the instruction has completed.
    static std::shared_ptr<bool> Await(VoYieldInstruction* instruction) {
        auto done = std::make_shared<bool>(false);
        VoCoroutine body = [instruction, done] { return AwaitRoutine(instruction, done); };
        VoMasterLoopRunner::Instance().StartLoop(std::move(body), "Await");
        return done;
    }

    int LogCount(const std::string& text) const {
        int count = 0;
        for (const auto& line : _sink->Texts()) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    std::vector<std::string> LogLines() const { return _sink->Texts(); }

    std::vector<std::string> assertions;
    std::shared_ptr<platform::Scene> mainScene;

private:
    std::shared_ptr<platform::CapturingLogSink> _sink;
    std::shared_ptr<platform::LogSink> _previousSink;
};

}  // namespace frametest
