/*
 * Sends messages through the static PlatformLog and checks what a capturing sink and a subscriber
 * receive. The fixture installs its own sink before each test and puts the previous one back
 * afterwards, so the tests can count entries from zero. Stack trace settings are shared in the
 * same way and return to None.
 */
#include "platform/engine/PlatformLog.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/engine/SceneObject.h"

namespace {

class PlatformLogTest : public ::testing::Test {
protected:
    void SetUp() override { _previous = platform::PlatformLog::SetSink(_sink); }
    void TearDown() override {
        platform::PlatformLog::SetSink(_previous);
        // Sets a fixed None instead of a remembered value; the stack trace test expects None for
        // errors when it starts.
        for (auto level : {platform::LogLevel::Log, platform::LogLevel::Warning, platform::LogLevel::Error}) {
            platform::PlatformLog::SetStackTraceLogType(level, platform::StackTraceLogType::None);
        }
    }
    std::shared_ptr<platform::CapturingLogSink> _sink = std::make_shared<platform::CapturingLogSink>();
    std::shared_ptr<platform::LogSink> _previous;
};

TEST_F(PlatformLogTest, CapturesLevelTextAndContext) {
    // A template object: nothing but this test holds it.
    auto object = platform::SceneObject::Create("A");
    platform::PlatformLog::Log(platform::LogLevel::Warning, "w", object.get());
    platform::PlatformLog::Log(platform::LogLevel::Log, "plain");
    auto entries = _sink->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, platform::LogLevel::Warning);
    EXPECT_EQ(entries[0].text, "w");
    EXPECT_EQ(entries[0].contextInstanceId, object->GetInstanceID());
    EXPECT_EQ(entries[0].context.lock().get(), object.get());
    EXPECT_EQ(entries[1].contextInstanceId, 0);
    // Drops the only owning pointer. The sink's entry refers to the object weakly, so logging with
    // a context must not prolong its life.
    object.reset();
    EXPECT_TRUE(_sink->Entries()[0].context.expired());
}

TEST_F(PlatformLogTest, StackTracesFollowTheSettingPerLevel) {
    using platform::LogLevel;
    using platform::StackTraceLogType;
    EXPECT_EQ(platform::PlatformLog::GetStackTraceLogType(LogLevel::Error), StackTraceLogType::None);
    // Only the error level is changed, so the plain message below has to stay without a trace.
    platform::PlatformLog::SetStackTraceLogType(LogLevel::Error, StackTraceLogType::ScriptOnly);
    EXPECT_EQ(platform::PlatformLog::GetStackTraceLogType(LogLevel::Error), StackTraceLogType::ScriptOnly);
    platform::PlatformLog::Log(LogLevel::Error, "e");
    platform::PlatformLog::Log(LogLevel::Log, "l");
    auto entries = _sink->Entries();
    EXPECT_FALSE(entries[0].stackTrace.empty());
    EXPECT_TRUE(entries[1].stackTrace.empty());
}

TEST_F(PlatformLogTest, SubscribersSeeEveryMessageAndMayLogThemselves) {
    std::vector<std::string> seen;
    int id =
        platform::PlatformLog::Subscribe([&](const std::string& text, const std::string&, platform::LogLevel level) {
            seen.push_back(text);
            if (level == platform::LogLevel::Error) platform::PlatformLog::Log(platform::LogLevel::Log, "echo " + text);
        });
    platform::PlatformLog::Log(platform::LogLevel::Error, "first");
    // The callback refers to the local vector, so it has to be removed before the test returns.
    // After this a message reaches the sink alone.
    platform::PlatformLog::Unsubscribe(id);
    platform::PlatformLog::Log(platform::LogLevel::Log, "unseen");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "echo first"}));
    EXPECT_EQ(_sink->Texts(), (std::vector<std::string>{"first", "echo first", "unseen"}));
}

TEST_F(PlatformLogTest, ExceptionLogger) {
    platform::PlatformLog::LogException(std::make_exception_ptr(std::runtime_error("boom")));
    // A null exception pointer adds no entry, which is why one is expected after two calls.
    platform::PlatformLog::LogException(std::exception_ptr());
    auto entries = _sink->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, platform::LogLevel::Error);
    EXPECT_EQ(entries[0].text, "std::runtime_error: boom");
}

TEST_F(PlatformLogTest, ConcurrentWritersLoseNothing) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) platform::PlatformLog::Log(platform::LogLevel::Log, "x");
        });
    }
    // The entries are counted only after every writer has ended; a thread destroyed while still
    // joinable would terminate the process. Eight threads of 500 messages make 4000, and a lost
    // append would show as a smaller count.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(_sink->Entries().size(), 4000u);
}

}  // namespace
