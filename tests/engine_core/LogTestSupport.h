/*
 * Pins the surroundings a log line may depend on (product name, root folder, main thread and frame
 * count 7) before it swaps in a recording sink, and puts the old sink back afterwards.
 */
#pragma once
// Routes the platform log into a capturing sink for one test.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/app/VoApplication.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Time.h"

class CapturedLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ApplicationSettings settings;
        settings.productName = "Quorv";
        settings.rootFolder = (std::filesystem::temp_directory_path() / "quorv-core-tests").string();
        platform::Application::Configure(settings);
        VoApplication::RecordMainThread();
        // A fixed, non-zero frame count gives tests a known number to expect; TearDown returns it
        // to 0.
        platform::Time::SetFrameCount(7);
        _sink = std::make_shared<platform::CapturingLogSink>();
        _previous = platform::PlatformLog::SetSink(_sink);
    }
    void TearDown() override {
        platform::PlatformLog::SetSink(_previous);
        platform::Time::SetFrameCount(0);
    }

    std::shared_ptr<platform::CapturingLogSink> _sink;
    std::shared_ptr<platform::LogSink> _previous;
};
