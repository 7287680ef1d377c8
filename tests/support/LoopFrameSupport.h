#pragma once
// Fixture of the components that run on the loop runtime: a fresh world and
// clock per test, the master loop runner, collected assertion messages and a
// capture of the platform log.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"

class LoopFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::World::Reset();
        platform::Random::Reset();
        _sink = std::make_shared<platform::CapturingLogSink>();
        _previousSink = platform::PlatformLog::SetSink(_sink);
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
        scene = platform::World::CreateScene("Main");
        VoMasterLoopRunner::Instance();
    }
    void TearDown() override {
        platform::World::Reset();
        VoAssert::SetFailureHook(nullptr);
        platform::PlatformLog::SetSink(_previousSink);
    }

    static void Frames(int count, float dt) { platform::FrameDriver::RunFrames(count, dt); }

    int LogCount(const std::string& text) const {
        int count = 0;
        for (const auto& line : _sink->Texts()) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    std::vector<std::string> assertions;
    std::shared_ptr<platform::Scene> scene;

private:
    std::shared_ptr<platform::CapturingLogSink> _sink;
    std::shared_ptr<platform::LogSink> _previousSink;
};
