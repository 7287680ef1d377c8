#pragma once
// A clean native stand-in, engine world and captured log for each test of the
// social SDK layer, with the reply object made and replies delivered through
// the engine's message routing. The request table lives for the process, so
// tests count its entries relative to where they started.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/engine/PlatformLog.h"
#include "platform/engine/World.h"
#include "platform/native/NativeLayer.h"
#include "platform/social/LumoCallbackManager.h"
#include "platform/social/LumoSocial.h"

class SocialTest : public ::testing::Test {
protected:
    void SetUp() override {
        layer.Reset();
        platform::World::Reset();
        log = std::make_shared<platform::CapturingLogSink>();
        previousSink = platform::PlatformLog::SetSink(log);
        LumoSocial::Initialize(nullptr);
        queuedAtStart = LumoCallbackManager::QueuedCallbackCount();
    }
    void TearDown() override {
        platform::World::Reset();
        layer.Reset();
        platform::PlatformLog::SetSink(previousSink);
    }

    // One reply message to a handler of the reply object, delivered now.
    void Deliver(const std::string& handler, const std::string& text) {
        layer.SendEngineMessage(LumoSocial::moduleName, handler, text);
        layer.DeliverEngineMessages();
    }

    bool Logged(const std::string& text) const {
        for (const std::string& line : log->Texts()) {
            if (line == text) return true;
        }
        return false;
    }
    bool LoggedStartingWith(const std::string& prefix) const {
        for (const std::string& line : log->Texts()) {
            if (line.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
    static std::string Missing(const std::string& id) {
        return "LumoCallbackManager: No callback queued for PID [" + id + "]";
    }
    long Queued() const {
        return static_cast<long>(LumoCallbackManager::QueuedCallbackCount()) - static_cast<long>(queuedAtStart);
    }

    // "method(arg, arg, ...)" with request ids shown as <id>.
    static std::string CallText(const native::NativeCall& call) {
        static const std::regex guid("^\"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\"$");
        std::string text = call.method + "(";
        for (std::size_t i = 0; i < call.args.size(); ++i) {
            if (i > 0) text += ", ";
            const std::string arg = call.args[i].ToString();
            text += std::regex_match(arg, guid) ? "<id>" : arg;
        }
        return text + ")";
    }
    std::string LastCallText() const {
        const std::vector<native::NativeCall> calls = layer.Calls();
        return calls.empty() ? std::string("(none)") : CallText(calls.back());
    }
    // The request id of the last call's reply address.
    std::string LastRequestId() const {
        const std::vector<native::NativeCall> calls = layer.Calls();
        if (calls.empty() || !calls.back().ReplyAddress()) return std::string();
        return calls.back().ReplyAddress()->requestId;
    }

    native::NativeLayer& layer = native::NativeLayer::Instance();
    std::shared_ptr<platform::CapturingLogSink> log;
    std::shared_ptr<platform::LogSink> previousSink;
    std::size_t queuedAtStart = 0;
};
