#pragma once
// Fixture of the request-manager tests: one world, master loop runner and
// request manager for the whole binary (the manager's loop lives on the
// master runner for the life of the process), an app config with a short
// ServerRequestTimeout, captured assertions, and frame stepping that gives
// the loopback peers real time between frames.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/server/VoServer.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PackagedContent.h"
#include "platform/engine/World.h"
#include "tests/support/ProcessTempFolder.h"

namespace servertest {

inline VoCoroutineSequence AwaitRoutine(VoYieldInstruction* instruction, std::shared_ptr<bool> done) {
    co_yield instruction;
    *done = true;
    co_yield VoYield::Stop();
}

class ServerRequestTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool ready = false;
        if (ready) return;
        ready = true;
        const auto root = testsupport::ProcessTempFolder("quorv-server-");
        std::filesystem::create_directories(root / "streaming");
        platform::ApplicationSettings settings;
        settings.rootFolder = root.string();
        platform::Application::Configure(settings);
        platform::PackagedContent::SetStreamingAssetsRoot(root / "streaming");
        platform::World::CreateScene("Main");
        VoMasterLoopRunner::Instance();
        VoServer::Instance();
    }

    void SetUp() override {
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
        SetTimeout(TimeSpan::FromMilliseconds(300));
    }
    void TearDown() override {
        // Nothing of one test may still be listed when the next one starts.
        for (int i = 0; i < 400 && !VoServer::Instance().EditorOnly_GetRequests().empty(); ++i) Frame();
        EXPECT_TRUE(VoServer::Instance().EditorOnly_GetRequests().empty());
        VoAssert::SetFailureHook(nullptr);
    }

    static void SetTimeout(TimeSpan timeout) { VoAppConfig::Instance()->ServerRequestTimeout->SetValue(timeout); }

    static void Frame() {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        platform::FrameDriver::RunFrame(0.02f);
    }
    // Steps frames until the condition holds; false after twenty seconds of
    // wall time, so that a loaded machine does not fail a request that is
    // only slow.
    static bool FramesUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition()) return true;
            Frame();
        }
        return condition();
    }
    static bool Finished(const std::shared_ptr<VoServerRequest>& request) {
        return request->State() == VoServerRequestState::Finished;
    }

    // Starts a master-runner loop that yields the instruction; the flag turns
    // true once the wait is over.
    static std::shared_ptr<bool> Await(VoYieldInstruction* instruction) {
        auto done = std::make_shared<bool>(false);
        VoCoroutine body = [instruction, done] { return AwaitRoutine(instruction, done); };
        VoMasterLoopRunner::Instance().StartLoop(std::move(body), "Await");
        return done;
    }

    std::vector<std::string> assertions;
};

}  // namespace servertest
