/*
 * Tests the crash reporter from the log call to the dialog, the issue tracker and the chat
 * webhook. Errors, assertions and exceptions go into a queue that is worked off frame by frame;
 * the settings decide how a record is shown, and while a dialog is open later records wait.
 * CrashReporterTest uses a scripted transport, so frame counts are exact. CrashDialogPeerTest
 * talks to loopback peers over HTTP and therefore steps frames until a condition holds. A test
 * that needs a clean dialog part way through calls Rebuild.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <thread>

#include "FrameworkTestSupport.h"
#include "framework/TextEncoding.h"

namespace fwtest {
namespace {

using platform::LogLevel;
using platform::PlatformLog;

// Fixture for tests that count frames: the dialog sits on a transport whose answers come from a
// script.
class CrashReporterTest : public FrameworkTest {
protected:
    // The base goes first because it provides the scene and the transport used here.
    void SetUp() override {
        FrameworkTest::SetUp();
        dialog = std::make_unique<CrashDialog>(*scene);
        // Capture, decisions and the dot animation count frames, so the
        // scripted transport answers within the frame (or on Release):
        // searches find nothing, creations give QRV-1. The tracker's own
        // answers are tested against the loopback peer below.
        transport->script = [](const CrashReportHttpRequest& request) -> CrashReportHttpResponse {
            // Search and creation are told apart by the end of the address; whatever is not a
            // search is taken as a creation.
            if (request.url.ends_with("search")) return {200, R"({"total":0,"issues":[]})", {}};
            return {201, R"({"id":"1","key":"QRV-1","self":"x"})", {}};
        };
    }
    void TearDown() override {
        // The dialog was built on the base's scene, so it has to go before the base takes that
        // down.
        dialog.reset();
        FrameworkTest::TearDown();
    }

    void PressContinue() { dialog->PressContinue(); }
    void Rebuild() { CrashDialog::Rebuild(dialog, *scene); }

    std::unique_ptr<CrashDialog> dialog;
};

TEST_F(CrashReporterTest, WarningsAndPlainLogsNeverReachTheQueue) {
    PlatformLog::Log(LogLevel::Log, "plain");
    PlatformLog::Log(LogLevel::Warning, "careful");
    // Checked before any frame has run: the records are turned away on capture and not merely
    // dropped later.
    EXPECT_EQ(dialog->reporter->PendingCount(), 0u);
    Frames(2);
    EXPECT_FALSE(dialog->OnScreen());
    EXPECT_TRUE(settings->decisions.empty());
}

// The kind of record sets the outcome: assertions and exceptions end the game, a logged error can
// be skipped.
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
        // The dialog of the previous row is still open and would keep this row's record waiting,
        // so each row starts with a new one.
        Rebuild();
        settings->decisions.clear();
        c.log();
        Frames(1);
        ASSERT_EQ(settings->decisions.size(), 1u);
        EXPECT_EQ(settings->decisions[0].first, c.expected);
        EXPECT_TRUE(dialog->OnScreen());
    }
}

// A record that repeats one already shown gets the decision Hidden. It opens no dialog, so it does
// not use up the frame and the next record is handled at once.
TEST_F(CrashReporterTest, RepeatOfShownErrorIsHiddenAndExceptionBehindItShowsInTheSameFrame) {
    PlatformLog::Log(LogLevel::Error, "same");
    Frames(1);
    ASSERT_TRUE(dialog->OnScreen());
    Frames(3);
    PressContinue();
    EXPECT_FALSE(dialog->OnScreen());

    PlatformLog::Log(LogLevel::Error, "same");
    PlatformLog::LogException(std::runtime_error("later"));
    // One frame has to deal with both records: "same" is hidden and "later" opens the dialog.
    Frames(1);
    // The first of the three decisions belongs to the error shown at the start.
    ASSERT_EQ(settings->decisions.size(), 3u);
    EXPECT_EQ(settings->decisions[1], std::make_pair(LogDisplayOptions::Hidden, std::string("same")));
    EXPECT_EQ(settings->decisions[2].first, LogDisplayOptions::Killing);
    EXPECT_TRUE(dialog->OnScreen());
    EXPECT_TRUE(dialog->reporter->HasSkipped());
}

// One dialog at a time: the second record stays in the queue, however many frames pass, until the
// first is dismissed.
TEST_F(CrashReporterTest, SecondErrorWaitsUntilThePlayerContinues) {
    PlatformLog::Log(LogLevel::Error, "first");
    PlatformLog::Log(LogLevel::Error, "second");
    Frames(5);
    EXPECT_EQ(dialog->crashInfo->GetText(), "first");
    // "first" has left the queue for the dialog, "second" is still in it.
    EXPECT_EQ(dialog->reporter->PendingCount(), 1u);
    PressContinue();
    Frames(1);
    EXPECT_TRUE(dialog->OnScreen());
    EXPECT_EQ(dialog->crashInfo->GetText(), "second");
    EXPECT_EQ(settings->decisions.back().first, LogDisplayOptions::Skippable);
}

TEST_F(CrashReporterTest, IgnoredRecordGivesNeitherDialogNorNotification) {
    // The filter is asked before a decision is made, which is why the list of decisions stays
    // empty below.
    settings->ignore = [](const CrashReporterLog& log) { return log.logString == "noise"; };
    PlatformLog::Log(LogLevel::Error, "noise");
    Frames(1);
    EXPECT_FALSE(dialog->OnScreen());
    EXPECT_TRUE(settings->decisions.empty());
}

TEST_F(CrashReporterTest, UncaughtExceptionOnAWorkerThreadKillsOnTheNextFrame) {
    // An exception that leaves a std::thread body ends the process, so the body runs inside
    // RunThreadBody, which turns the exception into a record.
    std::thread worker([] { platform::Runtime::RunThreadBody([] { throw std::logic_error("worker died"); }); });
    worker.join();
    // The worker has finished, but the dialog opens only when a frame takes the record from the
    // queue.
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
    // A multiset keeps repeats, so a record delivered twice would give a count of 2 and not go
    // unnoticed.
    std::multiset<std::string> seen;
    // Uses the ignore filter as a tap. Returning true keeps any dialog from opening; an open one
    // would hold back the rest of the queue.
    settings->ignore = [&seen](const CrashReporterLog& log) {
        seen.insert(log.logString);
        return true;
    };
    std::atomic<int> running{threads};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &running] {
            for (int i = 0; i < perThread; ++i) {
                // Even numbers are errors and odd ones warnings, so half of these calls must leave
                // no record.
                PlatformLog::Log(i % 2 == 0 ? LogLevel::Error : LogLevel::Warning,
                                 "t" + std::to_string(t) + "-" + std::to_string(i));
                // Adds an assertion at 0, 50, 100 and 150, four per thread.
                if (i % 50 == 0) PlatformLog::LogAssertion("a" + std::to_string(t) + "-" + std::to_string(i));
            }
            // Comes after the thread's last log call, so once the count is 0 every record has been
            // logged.
            --running;
        });
    }
    while (running.load() > 0) Frames(1);
    for (auto& worker : workers) worker.join();
    // Takes in records that were logged after the last frame of the loop had drained the queue.
    Frames(1);
    // Each thread gives 100 errors and 4 assertions, so eight threads give 832 records. The total
    // catches both losses and extra records.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(threads * (perThread / 2 + perThread / 50)));
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < perThread; i += 2)
            EXPECT_EQ(seen.count("t" + std::to_string(t) + "-" + std::to_string(i)), 1u);
    }
    EXPECT_EQ(dialog->reporter->PendingCount(), 0u);
}

// The reporter is a single instance: a second one removes its own scene object and leaves the
// first in place.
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
    // The debug mark stays hidden with these settings, and of the two closing texts only the one
    // for a skippable report is shown.
    EXPECT_FALSE(CrashDialog::Shown(*dialog->isDebug));
    EXPECT_EQ(dialog->skipText->GetText(), "You may continue.");
    EXPECT_TRUE(CrashDialog::Shown(*dialog->skipText));
    EXPECT_FALSE(CrashDialog::Shown(*dialog->hardCrashText));
}

TEST_F(CrashReporterTest, StatusTextCyclesDotsEveryIntervalWhileSearching) {
    // Holding back the answer keeps the dialog in its search state, so the text can be watched
    // over several frames.
    transport->hold = true;
    PlatformLog::Log(LogLevel::Error, "oops");
    Frames(1);
    std::vector<std::string> texts{dialog->statusText->GetText()};
    for (int i = 0; i < 4; ++i) {
        // Each frame lasts a whole interval, so the text moves on by one step per frame: one, two,
        // three dots, then one again.
        Frames(1, SkippableCrashReportStatusPanel::DotInterval);
        texts.push_back(dialog->statusText->GetText());
    }
    // Spaces fill the place of missing dots, so the text keeps its length and does not jump about.
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Searching for exisitng JIRA issue.  ", "Searching for exisitng JIRA issue.. ",
                                        "Searching for exisitng JIRA issue...", "Searching for exisitng JIRA issue.  ",
                                        "Searching for exisitng JIRA issue.. "}));
    // The largest allowed size is tied to the current one, so automatic sizing can't make the text
    // grow between steps.
    EXPECT_EQ(dialog->statusText->GetFontSizeMax(), dialog->statusText->GetFontSize());
    // Lets the held exchange end before the fixture is taken down.
    transport->Release();
}

// A tracker answer that names no issue files nothing: a create answer without
// a key is a failure, a search hit without a key no match.
TEST_F(CrashReporterTest, AnswersWithoutAnIssueKeyAreNeitherAFiledIssueNorAMatch) {
    // Each row gives the tracker's answer to the search and to the creation, and says whether an
    // issue should be filed in the end.
    struct Case {
        const char* name;
        CrashReportHttpResponse search;
        CrashReportHttpResponse create;
        bool created;
    };
    const CrashReportHttpResponse none{200, R"({"total":0,"issues":[]})", {}};
    const CrashReportHttpResponse filed{201, R"({"id":"1","key":"QRV-1"})", {}};
    // In the last row the first hit has an empty key and the second is QRV-9. The expected result
    // is the newly filed QRV-1, so the search does not go on to later hits.
    const std::vector<Case> cases = {
        {"create: empty record", none, {201, "{}", {}}, false},
        {"create: empty key", none, {201, R"({"id":"1","key":""})", {}}, false},
        {"create: key not a text", none, {201, R"({"key":7})", {}}, false},
        {"create: error record with status 200",
         none,
         {200, R"({"errorMessages":["summary is required"]})", {}},
         false},
        {"search: hit that is no record", {200, R"({"total":1,"issues":[5]})", {}}, filed, true},
        {"search: hit without key", {200, R"({"total":1,"issues":[{"id":"3"}]})", {}}, filed, true},
        {"search: hit with empty key", {200, R"({"total":2,"issues":[{"key":""},{"key":"QRV-9"}]})", {}}, filed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        transport->script = [&c](const CrashReportHttpRequest& request) {
            return request.url.ends_with("search") ? c.search : c.create;
        };
        PlatformLog::Log(LogLevel::Error, std::string("keyless ") + c.name);
        // Leaves a few frames for the search answer, the creation that follows it and the update
        // of the dialog.
        Frames(4);
        ASSERT_TRUE(dialog->OnScreen());
        if (c.created) {
            EXPECT_TRUE(CrashDialog::Shown(*dialog->view));
            EXPECT_EQ(dialog->viewText->GetText(), "View QRV-1 in JIRA");
        } else {
            EXPECT_FALSE(CrashDialog::Shown(*dialog->view));
            // A creation without a usable key ends in the same text as one the server refused,
            // even with status 201.
            EXPECT_EQ(dialog->statusText->GetText(), "Failed to create new issue. Details in logs.");
        }
        PressContinue();
    }
}

// --- the dialog against the loopback tracker and webhook --------------------

using Answer = testsupport::IssueTrackerPeer::Answer;

// Runs the dialog against a loopback tracker and webhook. Answers take real time here, so tests
// wait for a condition and not for a number of frames.
class CrashDialogPeerTest : public PeerTest {
protected:
    void SetUp() override {
        PeerTest::SetUp();
        // The reporter puts the HTTP transport in place itself when it wakes.
        CrashReportTransport::Install(nullptr);
        // The dialog pointer is still empty at this point; Rebuild is used for the first build as
        // well. It has to follow the line above, since the reporter picks its transport on waking.
        CrashDialog::Rebuild(dialog, *scene);
    }
    void TearDown() override {
        // As in the other fixture, the dialog goes before the scene it stands on.
        dialog.reset();
        PeerTest::TearDown();
    }

    bool WaitFor(const std::function<bool()>& done) { return FramesUntil(done); }
    // The buttons' own flags are set until the dialog first opens.
    bool IssueShown() const { return dialog->OnScreen() && CrashDialog::Shown(*dialog->view); }
    // Needs the same look at OnScreen, for the reason given above.
    bool BlockedShown() const { return dialog->OnScreen() && CrashDialog::Shown(*dialog->blocked); }
    // The failure shows only in the status text, so the wording here must match the dialog's
    // exactly.
    bool CreationFailed() const {
        return dialog->statusText->GetText() == "Failed to create new issue. Details in logs.";
    }

    std::unique_ptr<CrashDialog> dialog;
};

// When the search finds an issue, the dialog offers that one and sends no creation.
TEST_F(CrashDialogPeerTest, MatchShowsTheIssueAndSkippableReportCloses) {
    tracker.SetMatch("QRV-7");
    PlatformLog::Log(LogLevel::Error, "oops");
    ASSERT_TRUE(WaitFor([&] { return IssueShown(); }));
    EXPECT_EQ(dialog->viewText->GetText(), "View QRV-7 in JIRA");
    EXPECT_FALSE(CrashDialog::Shown(*dialog->statusText));
    EXPECT_FALSE(dialog->panel->IsSearchTextRunning());
    EXPECT_EQ(tracker.Requests("search").size(), 1u);
    EXPECT_TRUE(tracker.Requests("issue").empty());
    ASSERT_TRUE(dialog->view->Click());
    // The opened address is the bug address from the settings followed by the key.
    EXPECT_EQ(platform::Runtime::OpenedURLs(), std::vector<std::string>{"https://tracker.test/browse/QRV-7"});
    dialog->PressContinue();
    EXPECT_FALSE(dialog->OnScreen());
}

// The tracker's key names one issue below the bug address: a key that would
// climb out of it or add a query or a fragment stays one path segment, and a
// key that is a dot segment names no issue (the report is filed anew).
TEST_F(CrashDialogPeerTest, TheIssueKeyStaysOneSegmentOfTheBugAddress) {
    struct Case {
        std::string key;
        std::string opened;
        std::string caption;
    };
    const std::string bug = "https://tracker.test/browse/";
    // Reserved characters are percent-encoded one by one: in the third row the space becomes %20,
    // the backslash %5C and the percent sign %25, so "%7" ends up as "%257". The caption shows the
    // key unencoded.
    for (const Case& c : {Case{"QRV-7", bug + "QRV-7", "View QRV-7 in JIRA"},
                          Case{"../../logout?next=https://evil.test/#top",
                               bug + "..%2F..%2Flogout%3Fnext%3Dhttps%3A%2F%2Fevil.test%2F%23top",
                               "View ../../logout?next=https://evil.test/#top in JIRA"},
                          Case{"Q R\\%7", bug + "Q%20R%5C%257", "View Q R\\%7 in JIRA"},
                          Case{"..", bug + "QRV-", "View QRV-"}, Case{".", bug + "QRV-", "View QRV-"}}) {
        SCOPED_TRACE(c.key);
        CrashDialog::Rebuild(dialog, *scene);
        // The list of opened addresses grows over the whole test, so each row compares with the
        // count it started from.
        const std::size_t opened = platform::Runtime::OpenedURLs().size();
        tracker.SetMatch(c.key);
        PlatformLog::Log(LogLevel::Error, "oops " + c.key);
        ASSERT_TRUE(WaitFor([&] { return IssueShown(); }));
        // Only the start is compared: for the two dot keys a new issue is filed, and its number
        // depends on the rows before.
        EXPECT_EQ(dialog->viewText->GetText().rfind(c.caption, 0), 0u) << dialog->viewText->GetText();
        ASSERT_TRUE(dialog->view->Click());
        ASSERT_EQ(platform::Runtime::OpenedURLs().size(), opened + 1);
        const std::string address = platform::Runtime::OpenedURLs().back();
        EXPECT_EQ(address.rfind(c.opened, 0), 0u) << address;
        dialog->PressContinue();
    }
}

// A search that fails in any way counts as no match: the report is filed anew.
TEST_F(CrashDialogPeerTest, NoMatchOrFailedSearchCreatesAnIssueAndStopsTheAnimation) {
    for (Answer search : {Answer::Normal, Answer::Failure, Answer::HtmlErrorPage}) {
        SCOPED_TRACE(static_cast<int>(search));
        CrashDialog::Rebuild(dialog, *scene);
        tracker.SetSearchAnswer(search);
        // The tracker keeps its requests over all rows, so creations are counted from here.
        const std::size_t created = tracker.Requests("issue").size();
        PlatformLog::Log(LogLevel::Error, "oops " + std::to_string(static_cast<int>(search)));
        ASSERT_TRUE(WaitFor([&] { return IssueShown(); }));
        EXPECT_EQ(tracker.Requests("issue").size(), created + 1);
        // The tracker numbers its issues in order: with none created before, the first row gets
        // QRV-1, the next QRV-2.
        EXPECT_EQ(dialog->viewText->GetText(), "View QRV-" + std::to_string(created + 1) + " in JIRA");
        EXPECT_FALSE(dialog->panel->IsCreateTextRunning());
        EXPECT_FALSE(CrashDialog::Shown(*dialog->statusText));
        dialog->PressContinue();
        EXPECT_FALSE(dialog->OnScreen());
    }
}

// Whatever goes wrong with filing, a skippable report can still be left.
TEST_F(CrashDialogPeerTest, CreationFailuresLeaveASkippableReportSkippable) {
    // A port with nobody listening, so that connecting fails at once. The last row refers to it,
    // so it must live as long as the cases.
    testsupport::ClosedPort closed;
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"html error page", [this] { tracker.SetCreateAnswer(Answer::HtmlErrorPage); }},
        {"server failure", [this] { tracker.SetCreateAnswer(Answer::Failure); }},
        {"refused login", [this] { settings->data.DirectJIRA.password = "wrong"; }},
        {"no connection", [this, &closed] { settings->data.DirectJIRA.urlBase = closed.Url("/rest/"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrashDialog::Rebuild(dialog, *scene);
        // Puts back everything a row may change before arranging the next. Otherwise the wrong
        // password of the third row would still apply in the fourth, which is about the
        // connection.
        tracker.SetCreateAnswer(Answer::Normal);
        settings->data.DirectJIRA.password = "p";
        settings->data.DirectJIRA.urlBase = tracker.BaseUrl();
        c.arrange();
        PlatformLog::Log(LogLevel::Error, std::string("failure ") + c.name);
        ASSERT_TRUE(WaitFor([&] { return CreationFailed(); }));
        ASSERT_TRUE(dialog->OnScreen());
        // Without an issue there is nothing to open, so the view button stays hidden while
        // Continue still works.
        EXPECT_FALSE(CrashDialog::Shown(*dialog->view));
        EXPECT_FALSE(dialog->panel->IsCreateTextRunning());
        dialog->PressContinue();
        EXPECT_FALSE(dialog->OnScreen());
    }
}

// A failed creation must not open a way back into the game after an assertion.
TEST_F(CrashDialogPeerTest, KillingReportNeverOffersContinue) {
    tracker.SetCreateAnswer(Answer::Failure);
    PlatformLog::LogAssertion("broken");
    ASSERT_TRUE(WaitFor([&] { return CreationFailed(); }));
    // A few more frames, in case the button would appear only after the failure had been shown.
    Frames(3);
    EXPECT_TRUE(CrashDialog::Shown(*dialog->hardCrashText));
    EXPECT_EQ(dialog->hardCrashText->GetText(), "Please restart.");
    EXPECT_FALSE(CrashDialog::Shown(*dialog->continueButton));
    EXPECT_TRUE(dialog->OnScreen());
}

// With automatic creation turned off, the search still runs, but a miss leads to a button that
// posts the report to the chat.
TEST_F(CrashDialogPeerTest, SkipFlagOffersTheBlockedChatReportInsteadOfCreating) {
    settings->skipAutogeneration = true;
    settings->data.SlackPayload.SlackChannelID = "C42";
    PlatformLog::Log(LogLevel::Error, "oops");
    ASSERT_TRUE(WaitFor([&] { return BlockedShown(); }));
    EXPECT_TRUE(tracker.Requests("issue").empty());
    ASSERT_TRUE(dialog->blocked->Click());
    // Hidden as soon as it is clicked, before the post has been answered, so a second click can't
    // send the report twice.
    EXPECT_FALSE(CrashDialog::Shown(*dialog->blocked));
    // The address opens once the post is through, so waiting for it also means that the webhook
    // has its request.
    ASSERT_TRUE(WaitFor([] { return !platform::Runtime::OpenedURLs().empty(); }));
    auto posts = hook.Posts();
    ASSERT_EQ(posts.size(), 1u);
    // The webhook gets a form with a single field named payload, which holds the whole message.
    ASSERT_EQ(posts[0].fields.size(), 1u);
    EXPECT_EQ(posts[0].fields[0].first, "payload");
    EXPECT_NE(posts[0].fields[0].second.find("*oops*"), std::string::npos);
    // The channel comes from the settings: C42 is put into the chat address.
    EXPECT_EQ(platform::Runtime::OpenedURLs(), std::vector<std::string>{"chat://channel?id=C42"});
    dialog->PressContinue();
    EXPECT_FALSE(dialog->OnScreen());
}

// The tracker's password, the Basic credentials and the webhook's token stay
// out of every log line, also on the failure paths that do log.
TEST_F(CrashDialogPeerTest, SecretsNeverReachTheLog) {
    // Not the password the tracker accepts, so its requests are refused and the failure paths run,
    // which are the ones that log.
    const std::string password = "hunter2-secret";
    settings->data.DirectJIRA.password = password;
    PlatformLog::Log(LogLevel::Error, "first");
    ASSERT_TRUE(WaitFor([&] { return CreationFailed(); }));
    dialog->PressContinue();

    settings->skipAutogeneration = true;
    settings->data.SlackPayload.SlackChannelID = "C1";
    // Makes the webhook fail as well, so that its error path also gets a chance to log the address
    // with the token.
    hook.FailWith(500);
    PlatformLog::Log(LogLevel::Error, "second");
    ASSERT_TRUE(WaitFor([&] { return BlockedShown(); }));
    ASSERT_TRUE(dialog->blocked->Click());
    // The chat is opened even though the post failed, so the player can still report by hand.
    ASSERT_TRUE(WaitFor([] { return !platform::Runtime::OpenedURLs().empty(); }));
    EXPECT_EQ(hook.Posts().size(), 1u);
    // Three refusals: the search and the creation for the first report, and the search alone for
    // the second, where creation is turned off.
    EXPECT_EQ(tracker.RefusedCount(), 3);

    // Basic authentication sends user and password joined by a colon in Base64. That form can be
    // turned back into the password, so it must stay out of the log too.
    const std::string credentials = TextEncoding::Base64("u:" + password);
    // With an empty log the loop below would pass without having checked a single line.
    ASSERT_FALSE(log->Texts().empty());
    for (const std::string& line : log->Texts()) {
        EXPECT_EQ(line.find(password), std::string::npos) << line;
        EXPECT_EQ(line.find(credentials), std::string::npos) << line;
        EXPECT_EQ(line.find(testsupport::WebhookPeer::Token), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace fwtest
