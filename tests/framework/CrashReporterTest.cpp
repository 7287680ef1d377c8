#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <thread>

#include "FrameworkTestSupport.h"

namespace fwtest {
namespace {

using platform::LogLevel;
using platform::PlatformLog;

class CrashReporterTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        dialog = std::make_unique<CrashDialog>(*scene);
        // Searches find nothing; creations give QRV-1.
        transport->script = [](const CrashReportHttpRequest& request) -> CrashReportHttpResponse {
            if (request.url.ends_with("search")) return {200, R"({"total":0,"issues":[]})", {}};
            return {201, R"({"id":"1","key":"QRV-1","self":"x"})", {}};
        };
    }
    void TearDown() override {
        dialog.reset();
        FrameworkTest::TearDown();
    }

    void PressContinue() {
        ASSERT_TRUE(CrashDialog::Shown(*dialog->continueButton));
        ASSERT_TRUE(dialog->continueButton->Click());
    }

    // A fresh dialog and reporter; the old reporter must be gone first, as a
    // second one would destroy itself.
    void Rebuild() {
        if (dialog) {
            platform::Destroy(dialog->reporter->GetSceneObject());
            platform::Destroy(dialog->ui.get());
            Frames(1);
        }
        dialog = std::make_unique<CrashDialog>(*scene);
    }

    std::unique_ptr<CrashDialog> dialog;
};

TEST_F(CrashReporterTest, WarningsAndPlainLogsNeverReachTheQueue) {
    PlatformLog::Log(LogLevel::Log, "plain");
    PlatformLog::Log(LogLevel::Warning, "careful");
    EXPECT_EQ(dialog->reporter->PendingCount(), 0u);
    Frames(2);
    EXPECT_FALSE(dialog->OnScreen());
    EXPECT_TRUE(settings->decisions.empty());
}

TEST_F(CrashReporterTest, DecisionTable) {
    struct Case {
        const char* name;
        std::function<void()> log;
        LogDisplayOptions expected;
    };
    const std::vector<Case> cases = {
        {"assertion", [] { PlatformLog::LogAssertion("bad state"); }, LogDisplayOptions::Killing},
        {"exception", [] { PlatformLog::LogException(std::runtime_error("boom")); }, LogDisplayOptions::Killing},
        {"error", [] { PlatformLog::Log(LogLevel::Error, "oops"); }, LogDisplayOptions::Skippable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        settings->decisions.clear();
        c.log();
        Frames(1);
        ASSERT_EQ(settings->decisions.size(), 1u);
        EXPECT_EQ(settings->decisions[0].first, c.expected);
        EXPECT_TRUE(dialog->OnScreen());
    }
}

TEST_F(CrashReporterTest, RepeatOfShownErrorIsHiddenAndExceptionBehindItShowsInTheSameFrame) {
    PlatformLog::Log(LogLevel::Error, "same");
    Frames(1);
    ASSERT_TRUE(dialog->OnScreen());
    Frames(3);
    PressContinue();
    EXPECT_FALSE(dialog->OnScreen());

    PlatformLog::Log(LogLevel::Error, "same");
    PlatformLog::LogException(std::runtime_error("later"));
    Frames(1);
    ASSERT_EQ(settings->decisions.size(), 3u);
    EXPECT_EQ(settings->decisions[1], std::make_pair(LogDisplayOptions::Hidden, std::string("same")));
    EXPECT_EQ(settings->decisions[2].first, LogDisplayOptions::Killing);
    EXPECT_TRUE(dialog->OnScreen());
    EXPECT_TRUE(dialog->reporter->HasSkipped());
}

TEST_F(CrashReporterTest, SecondErrorWaitsUntilThePlayerContinues) {
    PlatformLog::Log(LogLevel::Error, "first");
    PlatformLog::Log(LogLevel::Error, "second");
    Frames(5);
    EXPECT_EQ(dialog->crashInfo->GetText(), "first");
    EXPECT_EQ(dialog->reporter->PendingCount(), 1u);
    PressContinue();
    Frames(1);
    EXPECT_TRUE(dialog->OnScreen());
    EXPECT_EQ(dialog->crashInfo->GetText(), "second");
    EXPECT_EQ(settings->decisions.back().first, LogDisplayOptions::Skippable);
}

TEST_F(CrashReporterTest, IgnoredRecordGivesNeitherDialogNorNotification) {
    settings->ignore = [](const CrashReporterLog& log) { return log.logString == "noise"; };
    PlatformLog::Log(LogLevel::Error, "noise");
    Frames(1);
    EXPECT_FALSE(dialog->OnScreen());
    EXPECT_TRUE(settings->decisions.empty());
}

TEST_F(CrashReporterTest, UncaughtExceptionOnAWorkerThreadKillsOnTheNextFrame) {
    std::thread worker([] { platform::Runtime::RunThreadBody([] { throw std::logic_error("worker died"); }); });
    worker.join();
    EXPECT_FALSE(dialog->OnScreen());
    Frames(1);
    EXPECT_TRUE(dialog->OnScreen());
    EXPECT_EQ(dialog->crashInfo->GetText(), "worker died");
    EXPECT_EQ(settings->decisions.back().first, LogDisplayOptions::Killing);
    EXPECT_TRUE(CrashDialog::Shown(*dialog->hardCrashText));
    EXPECT_FALSE(CrashDialog::Shown(*dialog->skipText));
}

// Eight threads log at once while the main thread drains every frame: every
// record arrives exactly once.
TEST_F(CrashReporterTest, CaptureFromEightThreadsLosesNothing) {
    constexpr int threads = 8;
    constexpr int perThread = 200;
    std::multiset<std::string> seen;
    settings->ignore = [&seen](const CrashReporterLog& log) {
        seen.insert(log.logString);
        return true;
    };
    std::atomic<int> running{threads};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &running] {
            for (int i = 0; i < perThread; ++i) {
                PlatformLog::Log(i % 2 == 0 ? LogLevel::Error : LogLevel::Warning,
                                 "t" + std::to_string(t) + "-" + std::to_string(i));
                if (i % 50 == 0) PlatformLog::LogAssertion("a" + std::to_string(t) + "-" + std::to_string(i));
            }
            --running;
        });
    }
    while (running.load() > 0) Frames(1);
    for (auto& worker : workers) worker.join();
    Frames(1);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(threads * (perThread / 2 + perThread / 50)));
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < perThread; i += 2) EXPECT_EQ(seen.count("t" + std::to_string(t) + "-" + std::to_string(i)), 1u);
    }
    EXPECT_EQ(dialog->reporter->PendingCount(), 0u);
}

TEST_F(CrashReporterTest, SecondReporterDestroysItsOwnObject) {
    auto second = platform::SceneObject::Create("Second", scene.get());
    second->AddComponent<CrashReporter>();
    Frames(1);
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(CrashReporter::Instance(), dialog->reporter);
}

// --- the dialog and its issue status -------------------------------------

TEST_F(CrashReporterTest, DialogShowsTheReportAndVersions) {
    PlatformLog::Log(LogLevel::Error, "oops");
    Frames(1);
    EXPECT_EQ(dialog->client->GetText(), "Client: 321");
    EXPECT_EQ(dialog->bundles->GetText(), "Bundles: 1.2.3 (321)");
    EXPECT_EQ(dialog->server->GetText(), "Server: ");
    EXPECT_EQ(dialog->engine->GetText(), "Engine: headless");
    EXPECT_FALSE(CrashDialog::Shown(*dialog->isDebug));
    EXPECT_EQ(dialog->skipText->GetText(), "You may continue.");
    EXPECT_TRUE(CrashDialog::Shown(*dialog->skipText));
    EXPECT_FALSE(CrashDialog::Shown(*dialog->hardCrashText));
}

TEST_F(CrashReporterTest, MatchShowsTheIssueAndSkippableReportCloses) {
    transport->script = [](const CrashReportHttpRequest&) -> CrashReportHttpResponse {
        return {200, R"({"startAt":0,"maxResults":1,"total":1,"issues":[{"id":"7","key":"QRV-7"}]})", {}};
    };
    PlatformLog::Log(LogLevel::Error, "oops");
    Frames(4);
    ASSERT_EQ(transport->Requests().size(), 1u);
    EXPECT_EQ(dialog->viewText->GetText(), "View QRV-7 in JIRA");
    EXPECT_TRUE(CrashDialog::Shown(*dialog->view));
    EXPECT_FALSE(CrashDialog::Shown(*dialog->statusText));
    EXPECT_FALSE(dialog->panel->IsSearchTextRunning());
    ASSERT_TRUE(dialog->view->Click());
    EXPECT_EQ(platform::Runtime::OpenedURLs(), std::vector<std::string>{"https://tracker.test/browse/QRV-7"});
    PressContinue();
    EXPECT_FALSE(dialog->OnScreen());
}

TEST_F(CrashReporterTest, NoMatchCreatesAnIssueAndStopsTheAnimation) {
    PlatformLog::Log(LogLevel::Error, "oops");
    Frames(6);
    auto requests = transport->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].url.ends_with("/search"));
    EXPECT_TRUE(requests[1].url.ends_with("/issue"));
    EXPECT_EQ(dialog->viewText->GetText(), "View QRV-1 in JIRA");
    EXPECT_FALSE(dialog->panel->IsCreateTextRunning());
    EXPECT_TRUE(CrashDialog::Shown(*dialog->continueButton));
}

TEST_F(CrashReporterTest, FailedSearchCountsAsNoMatch) {
    transport->script = [](const CrashReportHttpRequest& request) -> CrashReportHttpResponse {
        if (request.url.ends_with("search")) return {0, {}, "Couldn't connect to server"};
        return {201, R"({"key":"QRV-2"})", {}};
    };
    PlatformLog::Log(LogLevel::Error, "oops");
    Frames(6);
    EXPECT_EQ(transport->Requests().size(), 2u);
    EXPECT_EQ(dialog->viewText->GetText(), "View QRV-2 in JIRA");
}

// Whatever goes wrong with filing, a skippable report can still be left.
TEST_F(CrashReporterTest, CreationFailuresLeaveASkippableReportSkippable) {
    struct Case {
        const char* name;
        CrashReportHttpResponse createAnswer;
    };
    const std::vector<Case> cases = {
        {"html error page", {200, "<html><body>Oops</body></html>", {}}},
        {"error status", {400, R"({"errorMessages":["bad"]})", {}}},
        {"no connection", {0, {}, "Couldn't connect to server"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        transport->script = [&c](const CrashReportHttpRequest& request) -> CrashReportHttpResponse {
            if (request.url.ends_with("search")) return {200, R"({"total":0})", {}};
            return c.createAnswer;
        };
        PlatformLog::Log(LogLevel::Error, std::string("failure ") + c.name);
        Frames(6);
        ASSERT_TRUE(dialog->OnScreen());
        EXPECT_EQ(dialog->statusText->GetText(), "Failed to create new issue. Details in logs.");
        EXPECT_FALSE(CrashDialog::Shown(*dialog->view));
        EXPECT_FALSE(dialog->panel->IsCreateTextRunning());
        PressContinue();
        EXPECT_FALSE(dialog->OnScreen());
    }
}

TEST_F(CrashReporterTest, KillingReportNeverOffersContinue) {
    transport->script = [](const CrashReportHttpRequest& request) -> CrashReportHttpResponse {
        if (request.url.ends_with("search")) return {200, R"({"total":0})", {}};
        return {500, "", {}};
    };
    PlatformLog::LogAssertion("broken");
    Frames(6);
    EXPECT_TRUE(CrashDialog::Shown(*dialog->hardCrashText));
    EXPECT_EQ(dialog->hardCrashText->GetText(), "Please restart.");
    EXPECT_FALSE(CrashDialog::Shown(*dialog->continueButton));
    EXPECT_TRUE(dialog->OnScreen());
}

TEST_F(CrashReporterTest, StatusTextCyclesDotsEveryIntervalWhileSearching) {
    transport->hold = true;
    PlatformLog::Log(LogLevel::Error, "oops");
    Frames(1);
    std::vector<std::string> texts{dialog->statusText->GetText()};
    for (int i = 0; i < 4; ++i) {
        Frames(1, SkippableCrashReportStatusPanel::DotInterval);
        texts.push_back(dialog->statusText->GetText());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Searching for exisitng JIRA issue.  ", "Searching for exisitng JIRA issue.. ",
                         "Searching for exisitng JIRA issue...", "Searching for exisitng JIRA issue.  ",
                         "Searching for exisitng JIRA issue.. "}));
    EXPECT_EQ(dialog->statusText->GetFontSizeMax(), dialog->statusText->GetFontSize());
    transport->Release();
}

TEST_F(CrashReporterTest, SkipFlagOffersTheBlockedChatReportInsteadOfCreating) {
    settings->skipAutogeneration = true;
    settings->data.SlackPayload.SlackChannelID = "C42";
    PlatformLog::Log(LogLevel::Error, "oops");
    Frames(4);
    ASSERT_EQ(transport->Requests().size(), 1u);
    ASSERT_TRUE(CrashDialog::Shown(*dialog->blocked));
    ASSERT_TRUE(dialog->blocked->Click());
    EXPECT_FALSE(CrashDialog::Shown(*dialog->blocked));
    Frames(3);
    auto requests = transport->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].url, "https://chat.test/hook");
    EXPECT_EQ(platform::Runtime::OpenedURLs(), std::vector<std::string>{"chat://channel?id=C42"});
}

}  // namespace
}  // namespace fwtest
