#include "engine/core/base/VoDebug.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "LogTestSupport.h"
#include "TestObjects.h"

namespace {

const std::string kTime = R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)";

bool Matches(const std::string& text, const std::string& pattern) {
    return std::regex_match(text, std::regex(pattern));
}

std::string Quote(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

class VoDebugTest : public CapturedLogTest {
protected:
    std::string Only() {
        auto texts = _sink->Texts();
        EXPECT_EQ(texts.size(), 1u);
        return texts.empty() ? std::string() : texts.back();
    }
};

TEST_F(VoDebugTest, MainThreadLinePrefixAndBodies) {
    const std::pair<std::function<void()>, std::string> cases[] = {
        // No arguments: the braces stay as they stand.
        {[] { VoDebug::LogProd("Hello {0}"); }, "Hello {0}"},
        {[] { VoDebug::LogDev("{0} and {1}", 5); }, "5 and null"},
        {[] { VoDebug::LogQA("{0 never closed", 1); }, "{0 never closed"},
        {[] { VoDebug::LogVerbose("{0}|{1}|{2}", true, 0.1f, "x"); }, "True|0.1|x"},
        {[] { VoDebug::LogProdAssetBundles("loaded {0}", 3); }, "AssetBundles: loaded 3"},
        // A missing format counts as empty.
        {[] { VoDebug::LogProd(); }, ""},
    };
    for (const auto& [log, body] : cases) {
        _sink->Clear();
        log();
        std::string line = Only();
        EXPECT_TRUE(Matches(line, kTime + Quote(" Quorv: Quorv [7] - " + body))) << line;
        EXPECT_EQ(_sink->Entries().back().level, platform::LogLevel::Log);
    }
}

TEST_F(VoDebugTest, WarningsAndErrorsAreWrittenAtThePlainLevelWhenShipped) {
    ASSERT_TRUE(VoDebug::UseDebugLog());
    VoDebug::WarnProd("careful");
    VoDebug::LogError("broken {0}", 1);
    auto entries = _sink->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(Matches(entries[0].text, kTime + Quote(" [Warning] Quorv: Quorv [7] - careful")));
    EXPECT_TRUE(Matches(entries[1].text, kTime + Quote(" [Error] Quorv: Quorv [7] - broken 1")));
    EXPECT_EQ(entries[0].level, platform::LogLevel::Log);
    EXPECT_EQ(entries[1].level, platform::LogLevel::Log);
}

TEST_F(VoDebugTest, DevelopmentBuildUsesWarningAndErrorLevels) {
    platform::ApplicationSettings settings;
    settings.isDevelopmentBuild = true;
    platform::Application::Configure(settings);
    EXPECT_FALSE(VoDebug::UseDebugLog());
    platform::PlatformLog::SetStackTraceLogType(platform::LogLevel::Error, platform::StackTraceLogType::Full);

    VoDebug::WarnDev("w");
    VoDebug::LogEditorToolError("tool");
    VoDebug::LogError("e");
    auto entries = _sink->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].level, platform::LogLevel::Warning);
    EXPECT_EQ(entries[1].level, platform::LogLevel::Error);
    EXPECT_TRUE(entries[1].stackTrace.empty());
    EXPECT_FALSE(entries[2].stackTrace.empty());
    EXPECT_EQ(platform::PlatformLog::GetStackTraceLogType(platform::LogLevel::Error),
              platform::StackTraceLogType::Full);
    platform::PlatformLog::SetStackTraceLogType(platform::LogLevel::Error, platform::StackTraceLogType::None);
}

TEST_F(VoDebugTest, ContextSuffixAndOneTimeFlags) {
    platform::Scene scene("S");
    auto root = platform::SceneObject::Create("A", &scene);
    std::string id = std::to_string(root->GetInstanceID());

    VoDebug::LogProd("m", {}, {}, {}, root);
    EXPECT_TRUE(Matches(_sink->Texts().back(), kTime + Quote(" Quorv: Quorv [7] - m; context = [S]->A (" + id + ")")));
    EXPECT_EQ(_sink->Entries().back().contextInstanceId, root->GetInstanceID());

    VoDebug::LogEditor("bare", {}, {}, {}, root, false, false);
    EXPECT_EQ(_sink->Texts().back(), "bare");
    VoDebug::LogEditor("no context", {}, {}, {}, root, true, false);
    EXPECT_TRUE(Matches(_sink->Texts().back(), kTime + Quote(" Quorv: Quorv [7] - no context")));
    // The flags were consumed: the next line is whole again.
    VoDebug::LogProd("again", {}, {}, {}, root);
    EXPECT_TRUE(
        Matches(_sink->Texts().back(), kTime + Quote(" Quorv: Quorv [7] - again; context = [S]->A (" + id + ")")));

    auto doomed = std::make_shared<testobjects::Doomable>("d");
    doomed->Destroy();
    VoDebug::LogProd("x", {}, {}, {}, doomed);
    EXPECT_TRUE(Matches(_sink->Texts().back(), kTime + Quote(" Quorv: Quorv [7] - x")));
}

TEST_F(VoDebugTest, WorkerThreadLinesCarryOnlyTheTime) {
    platform::Scene scene("S");
    auto root = platform::SceneObject::Create("A", &scene);
    std::thread worker([&] {
        VoDebug::LogProd("from worker {0}", 1);
        VoDebug::WarnProd("warned", {}, {}, {}, root);
    });
    worker.join();
    auto texts = _sink->Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(Matches(texts[0], kTime + Quote(" - from worker 1")));
    EXPECT_TRUE(Matches(texts[1],
                        kTime + Quote(" - warned; context = [S]->A (" + std::to_string(root->GetInstanceID()) + ")")));
}

TEST_F(VoDebugTest, ManyThreadsLogAtOnce) {
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) VoDebug::LogDev("t{0} line {1}", t, i);
        });
    }
    for (int i = 0; i < kLines; ++i) VoDebug::LogDev("main {0}", i);
    for (auto& thread : threads) thread.join();
    auto texts = _sink->Texts();
    ASSERT_EQ(texts.size(), static_cast<size_t>((kThreads + 1) * kLines));
    const std::regex workerLine(kTime + R"( - t\d line \d+)");
    const std::regex mainLine(kTime + R"( Quorv: Quorv \[7\] - main \d+)");
    int workerLines = 0;
    for (const std::string& text : texts) {
        if (std::regex_match(text, workerLine)) {
            ++workerLines;
        } else {
            EXPECT_TRUE(std::regex_match(text, mainLine)) << text;
        }
    }
    EXPECT_EQ(workerLines, kThreads * kLines);
}

TEST_F(VoDebugTest, LogException) {
    VoDebug::LogException(nullptr);
    auto entries = _sink->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(Matches(entries[0].text, kTime + Quote(" [Error] Quorv: Quorv [7] - null: ")));

    _sink->Clear();
    std::runtime_error error("boom");
    VoDebug::LogException(&error);
    entries = _sink->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(Matches(entries[0].text, kTime + Quote(" [Error] Quorv: Quorv [7] - std::runtime_error: boom")));
    EXPECT_EQ(entries[0].level, platform::LogLevel::Log);
    EXPECT_EQ(entries[1].text, "std::runtime_error: boom");
    EXPECT_EQ(entries[1].level, platform::LogLevel::Error);

    _sink->Clear();
    VoDebug::LogException(std::make_exception_ptr(std::logic_error("bad")));
    EXPECT_EQ(_sink->Entries().back().text, "std::logic_error: bad");
}

TEST_F(VoDebugTest, ParamToStringAndEquality) {
    platform::Scene scene("S");
    auto root = platform::SceneObject::Create("A", &scene);
    auto component = root->AddComponent<testobjects::TestComponent>();
    std::string id = std::to_string(root->GetInstanceID());
    EXPECT_EQ(VoDebug::ParamToString({}), "null");
    EXPECT_EQ(VoDebug::ParamToString(root), "[S]->A (" + id + ")");
    EXPECT_EQ(VoDebug::ParamToString(component), "[S]->A->TestComponent (" + id + ")");
    EXPECT_EQ(VoDebug::ParamToString(2.5), "2.5");

    EXPECT_TRUE(VoDebug::ObjectsAreEqual({}, {}));
    EXPECT_FALSE(VoDebug::ObjectsAreEqual({}, 1));
    EXPECT_TRUE(VoDebug::ObjectsAreEqual(1, 1));
    EXPECT_TRUE(VoDebug::ObjectsAreEqual(component, component));
    component->Destroy();
    EXPECT_TRUE(VoDebug::ObjectsAreEqual(component, {}));
    EXPECT_TRUE(VoDebug::ObjectsAreEqual({}, component));
    EXPECT_EQ(VoDebug::ParamToString(component), "null");
}

TEST_F(VoDebugTest, EditorToolAidsAndTestTriggers) {
    VoDebug::LogEditorTool("editor only");
    EXPECT_TRUE(_sink->Texts().empty());
    EXPECT_EQ(VoDebug::EditorOnly_ContextFromAssetPath("Assets/x"), nullptr);
    try {
        VoDebug::TriggerTestException();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Test exception for debugging.");
    }
    VoDebug::RegisterLogCallback();
    VoDebug::RegisterLogCallback();
    VoDebug::LogProd("hooked");
    VoDebug::DeregisterLogCallback();
    EXPECT_EQ(_sink->Texts().size(), 1u);
}

TEST(VoDebugDeathTest, NativeCrashAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(VoDebug::TriggerCrashAtNativePlatformLevel(), "");
}

}  // namespace
