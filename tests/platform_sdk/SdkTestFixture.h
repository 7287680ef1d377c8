/*
 * Brings the shared singletons to a blank state before and after each test and captures the log in
 * between. SetUp keeps the previous sink and TearDown puts it back last, so lines written during
 * the final resets still go to the captured log. A derived fixture calls this SetUp before its own
 * work and this TearDown after it.
 */
#pragma once
// A clean native stand-in, notification centre, engine world and captured log
// for each test of the SDK layer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/PlatformLog.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/native/NativeLayer.h"
#include "platform/sdk/NotificationCenter.h"

class SdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        layer.Reset();
        NotificationCenter::Instance().Clear();
        platform::World::Reset();
        log = std::make_shared<platform::CapturingLogSink>();
        previousSink = platform::PlatformLog::SetSink(log);
    }
    void TearDown() override {
        platform::World::Reset();
        platform::Screen::Reset();
        NotificationCenter::Instance().Clear();
        layer.Reset();
        platform::PlatformLog::SetSink(previousSink);
    }

    bool Logged(const std::string& text) const {
        // Compares whole lines; a fragment of a logged line does not match.
        for (const std::string& line : log->Texts()) {
            if (line == text) return true;
        }
        return false;
    }
    std::vector<std::string> CallNames() const {
        std::vector<std::string> names;
        for (const native::NativeCall& call : layer.Calls()) names.push_back(call.method);
        return names;
    }

    native::NativeLayer& layer = native::NativeLayer::Instance();
    std::shared_ptr<platform::CapturingLogSink> log;
    std::shared_ptr<platform::LogSink> previousSink;
};
