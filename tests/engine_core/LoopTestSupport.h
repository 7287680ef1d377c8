#pragma once
// Shared fixture of the loop runtime tests: a clock the test drives, a
// capturing log and the composed assertion messages.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoLoopController.h"
#include "engine/core/loops/VoLoopPhase.h"
#include "engine/core/loops/VoYield.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Time.h"

class LoopFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Time::Reset();
        platform::Time::SetMaximumDeltaTime(10.0f);
        VoMasterLoopPhase::Set(VoLoopPhase::Update);
        _sink = std::make_shared<platform::CapturingLogSink>();
        _previousSink = platform::PlatformLog::SetSink(_sink);
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
    }
    void TearDown() override {
        VoAssert::SetFailureHook(nullptr);
        platform::PlatformLog::SetSink(_previousSink);
        platform::Time::Reset();
        VoMasterLoopPhase::Set(VoLoopPhase::Update);
    }

    // Starts the next frame with the given real frame time.
    void NextFrame(float dt) {
        platform::Time::SetFrameCount(platform::Time::GetFrameCount() + 1);
        platform::Time::SetDeltaTime(dt);
    }
    void Frame(VoLoopController& controller, float dt) {
        NextFrame(dt);
        controller.StepLoops();
    }

    // Log lines that contain the text.
    int LogCount(const std::string& text) const {
        int count = 0;
        for (const auto& line : _sink->Texts()) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    std::vector<std::string> LogLines() const { return _sink->Texts(); }

    std::vector<std::string> assertions;

private:
    std::shared_ptr<platform::CapturingLogSink> _sink;
    std::shared_ptr<platform::LogSink> _previousSink;
};
