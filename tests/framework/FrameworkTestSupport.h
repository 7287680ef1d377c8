/*
 * Puts process-wide state (environment, world, runtime, log sink, transport) into a known
 * condition before a test. The test then steps frames by hand; loops on the master runner move on
 * with those frames, and what they send goes through the installed transport. The scripted one
 * works out its answer inside the send call, so a fixed number of frames will do; with the HTTP
 * one a worker brings it, so a test polls against a time limit.
 */
#pragma once
// Shared pieces of the framework tests: a fresh world and master runner per
// test, a captured log, settings with fixed versions, loopback peers of the
// issue tracker and the chat webhook, a scripted transport for the cases that
// need exact control over when an answer comes, and the crash dialog wired up
// as a scene.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <boost/json.hpp>

#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/scenes/VoUIText.h"
#include "framework/CrashReportTransport.h"
#include "framework/CrashReporter.h"
#include "framework/HttpCrashReportTransport.h"
#include "framework/SkippableCrashReportMenu.h"
#include "framework/game/KoCrashReporterSettings.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "tests/support/IssueTrackerPeer.h"
#include "tests/support/WebhookPeer.h"

namespace fwtest {

using namespace Thornvale::UF;

// The game's settings with fixed versions (the real ones read the app config).
class TestSettings : public KoCrashReporterSettings {
public:
    std::string GetClientVersion() override { return "321"; }
    std::string GetAssetBundleVersion() override { return "1.2.3 (321)"; }
    // An empty std::function tests as false, so without a filter no log is ignored; calling it
    // unchecked would throw std::bad_function_call.
    bool ShouldIgnoreLog(const CrashReporterLog& log) override { return ignore && ignore(log); }
    void OnDisplayLog(LogDisplayOptions option, const CrashReporterLog& log) override {
        decisions.push_back({option, log.logString});
    }
    bool ShouldSkipJIRABugAutogeneration() override { return skipAutogeneration; }
    std::string GetKelmbridgeID() override { return kelmbridgeId; }
    std::string GetKelmbridgePortalURL() override { return portal; }
    std::int32_t GetKelmbridgeGameID() override { return gameId; }

    std::function<bool(const CrashReporterLog&)> ignore;
    std::vector<std::pair<LogDisplayOptions, std::string>> decisions;
    bool skipAutogeneration = false;
    std::string kelmbridgeId;
    std::string portal;
    std::int32_t gameId = 0;
};

// Answers each request with the scripted function, at once or on Release.
class FakeTransport : public ICrashReportTransport {
public:
    using Script = std::function<CrashReportHttpResponse(const CrashReportHttpRequest&)>;

    // Records the request and computes its answer under the lock, so a script must not call
    // Requests or Release on the same object: one thread cannot take a std::mutex twice. The
    // exchange comes back already completed unless hold is set.
    std::shared_ptr<CrashReportExchange> Send(CrashReportHttpRequest request) override {
        auto exchange = std::make_shared<CrashReportExchange>();
        std::lock_guard lock(mutex);
        requests.push_back(request);
        CrashReportHttpResponse response = script ? script(request) : CrashReportHttpResponse{200, "{}", {}};
        // A held answer was fixed when the request was sent, so changing the script afterwards
        // does not alter it.
        if (hold)
            held.emplace_back(exchange, std::move(response));
        else
            exchange->Complete(std::move(response));
        return exchange;
    }
    // Completes the held exchanges in the order they were sent and then forgets them. The hold
    // flag stays as it is: while it is true, later requests wait for another Release.
    void Release() {
        std::lock_guard lock(mutex);
        for (auto& [exchange, response] : held) exchange->Complete(response);
        held.clear();
    }
    std::vector<CrashReportHttpRequest> Requests() {
        std::lock_guard lock(mutex);
        return requests;
    }

    Script script;
    bool hold = false;

private:
    std::mutex mutex;
    std::vector<CrashReportHttpRequest> requests;
    std::vector<std::pair<std::shared_ptr<CrashReportExchange>, CrashReportHttpResponse>> held;
};

// Names compare without regard to case and the first match wins. A missing header gives an empty
// string, the same as a header with an empty value.
inline std::string HeaderOf(const testsupport::PeerRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.headers) {
        if (key.size() != name.size()) continue;
        bool same = true;
        // The length check above keeps name[i] in range. The casts are needed because std::tolower
        // is undefined for negative char values.
        for (std::size_t i = 0; i < key.size() && same; ++i)
            same =
                std::tolower(static_cast<unsigned char>(key[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return value;
    }
    return {};
}

// The member names of a JSON object in document order.
inline std::vector<std::string> KeysOf(const boost::json::value& value) {
    std::vector<std::string> keys;
    // Anything but an object gives an empty list, so a comparison with expected names fails
    // instead of throwing.
    if (const boost::json::object* object = value.if_object()) {
        for (const auto& member : *object) keys.emplace_back(member.key());
    }
    return keys;
}

inline std::string TextOf(const boost::json::value& value) {
    const boost::json::string* text = value.if_string();
    return text != nullptr ? std::string(*text) : std::string("<not a text>");
}

// Unreadable JSON is reported as a non-fatal failure together with the body, and a null value
// comes back. KeysOf then gives an empty list, while at() on it throws.
inline boost::json::value ParsedBody(const testsupport::PeerRequest& request) {
    boost::system::error_code error;
    boost::json::value value = boost::json::parse(request.body, error);
    EXPECT_FALSE(error) << request.body;
    return value;
}

class FrameworkTest : public ::testing::Test {
protected:
    // The resets come before the scene and the runner, which belong to the fresh world, and the
    // captured sink is in place ahead of them so that their messages land in it.
    void SetUp() override {
        // No deployment file may leak into a test.
        setenv("QUORV_CRASH_REPORTER_SETTINGS", "/nonexistent/quorv-crash-reporter.json", 1);
        // A variable overrides the value from the settings file, as the deployment settings test
        // checks for the password, so values exported in the calling shell have to go too.
        for (const char* name : {"QUORV_JIRA_URL", "QUORV_JIRA_USERNAME", "QUORV_JIRA_PASSWORD", "QUORV_JIRA_BUG_URL",
                                 "QUORV_SLACK_PAYLOAD_URL"})
            unsetenv(name);
        platform::World::Reset();
        platform::Runtime::Reset();
        log = std::make_shared<platform::CapturingLogSink>();
        previousSink = platform::PlatformLog::SetSink(log);
        scene = platform::World::CreateScene("Main");
        VoMasterLoopRunner::Instance();
        settings = std::make_unique<TestSettings>();
        auto& d = settings->data;
        d.JIRABugURL = "https://tracker.test/browse/";
        d.SkippableCrashMessage = "You may continue.";
        d.CrashMessage = "Please restart.";
        d.DirectJIRA.urlBase = "https://tracker.test/rest/api/2/";
        d.DirectJIRA.username = "u";
        d.DirectJIRA.password = "p";
        d.DirectJIRA.projectID = 10400;
        d.DirectJIRA.issueTypeByName = "Bug";
        d.DirectJIRA.projectByName = "QRV";
        d.SlackPayload.SlackPayloadURL = "https://chat.test/hook";
        d.SlackPayload.SlackChannelName = "#crashes";
        d.SlackPayload.SlackBotName = "Crash Bot";
        d.SlackPayload.SlackAppURL = "chat://channel?id=";
        transport = std::make_shared<FakeTransport>();
        CrashReportTransport::Install(transport);
    }
    // The world goes first, while the settings, the transport and the captured log still exist.
    // The previous sink returns last, so messages from the earlier steps still reach the captured
    // one.
    void TearDown() override {
        platform::World::Reset();
        CrashReportTransport::Install(nullptr);
        settings.reset();
        platform::Runtime::Reset();
        platform::PlatformLog::SetSink(previousSink);
    }

    // Steps game time without real waiting: Frames(4) is four steps of 0.02, so 0.08 in total.
    // That suits answers already there, not ones a worker has yet to bring.
    static void Frames(int count, float dt = 0.02f) {
        for (int i = 0; i < count; ++i) platform::FrameDriver::RunFrame(dt);
    }

    // Steps frames, with a moment of real time between them for the HTTP
    // client's worker, until done() holds; false when the limit passed first.
    static bool FramesUntil(const std::function<bool()>& done,
                            std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The condition is asked before the first frame, so one that already holds steps nothing.
        // The limit is looked at between frames, so a frame that blocks can overrun it.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            platform::FrameDriver::RunFrame(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::shared_ptr<platform::CapturingLogSink> log;
    std::shared_ptr<platform::LogSink> previousSink;
    std::shared_ptr<platform::Scene> scene;
    std::unique_ptr<TestSettings> settings;
    std::shared_ptr<FakeTransport> transport;
};

// The settings point at loopback peers of the tracker (with the settings'
// account) and the webhook, and requests go over the HTTP client.
class PeerTest : public FrameworkTest {
protected:
    // The base set-up must come first: it creates the settings object and installs a transport,
    // both of which are changed here.
    void SetUp() override {
        FrameworkTest::SetUp();
        settings->data.DirectJIRA.urlBase = tracker.BaseUrl();
        settings->data.SlackPayload.SlackPayloadURL = hook.Url();
        CrashReportTransport::Install(std::make_shared<HttpCrashReportTransport>());
    }

    // As members the peers exist before SetUp asks for their addresses and outlive TearDown. The
    // account has to match the one in the base settings, or the tracker refuses the requests.
    testsupport::IssueTrackerPeer tracker{"u", "p"};
    testsupport::WebhookPeer hook;
};

// The crash dialog as a scene: an inactive canvas holding the menu and its
// panel, and the reporter beside it.
struct CrashDialog {
    std::shared_ptr<platform::SceneObject> ui;
    std::shared_ptr<SkippableCrashReportMenu> menu;
    std::shared_ptr<SkippableCrashReportStatusPanel> panel;
    std::shared_ptr<CrashReporter> reporter;
    std::shared_ptr<VoUIText> callStack, crashInfo, client, bundles, server, engine, isDebug;
    std::shared_ptr<VoUIText> skipText, hardCrashText, viewText, statusText;
    std::shared_ptr<platform::Button> blocked, view, continueButton;

    explicit CrashDialog(platform::Scene& scene) {
        ui = platform::SceneObject::Create("CrashUI", &scene);
        ui->SetActive(false);
        ui->AddComponent<platform::Canvas>();
        auto menuObject = platform::SceneObject::Create("Menu", *ui);
        menu = menuObject->AddComponent<SkippableCrashReportMenu>();
        auto label = [](platform::SceneObject& parent, const char* name) {
            return platform::SceneObject::Create(name, parent)->AddComponent<VoUIText>();
        };
        callStack = label(*menuObject, "CallStack");
        crashInfo = label(*menuObject, "CrashInfo");
        client = label(*menuObject, "Client");
        bundles = label(*menuObject, "Bundles");
        server = label(*menuObject, "Server");
        engine = label(*menuObject, "Engine");
        isDebug = label(*menuObject, "IsDebug");
        auto panelObject = platform::SceneObject::Create("Panel", *menuObject);
        panel = panelObject->AddComponent<SkippableCrashReportStatusPanel>();
        skipText = label(*panelObject, "SkipText");
        hardCrashText = label(*panelObject, "HardCrashText");
        statusText = label(*panelObject, "StatusText");
        auto button = [](platform::SceneObject& parent, const char* name) {
            return platform::SceneObject::Create(name, parent)->AddComponent<platform::Button>();
        };
        blocked = button(*panelObject, "Blocked");
        view = button(*panelObject, "View");
        viewText = platform::SceneObject::Create("Caption", *view->GetSceneObject())->AddComponent<VoUIText>();
        continueButton = button(*panelObject, "Continue");
        // The menu, the panel and the reporter are handed their parts through these fields;
        // creating a child object above does not connect it.
        menu->callStackLabel = callStack;
        menu->crashInfoLabel = crashInfo;
        menu->clientVersion = client;
        menu->assetBundleVersion = bundles;
        menu->serverVersion = server;
        menu->engineVersion = engine;
        menu->isDebug = isDebug;
        menu->panel = panel;
        panel->IAmBlockedButton = blocked;
        panel->ViewJIRAButton = view;
        panel->ContinueButton = continueButton;
        panel->SkipText = skipText;
        panel->HardCrashText = hardCrashText;
        panel->ViewJIRAText = viewText;
        panel->JIRAStatusText = statusText;

        // The reporter sits directly in the scene and not below the canvas, so hiding the canvas
        // leaves its object alone. That is also why Rebuild destroys the two separately.
        auto reporterObject = platform::SceneObject::Create("CrashReporter", &scene);
        reporter = reporterObject->AddComponent<CrashReporter>();
        reporter->Menu = menu;
        reporter->UI = ui;
    }

    bool OnScreen() const { return ui->GetActiveSelf(); }
    // Reads the element's own flag and ignores its parents, so a button can count as shown while
    // the whole canvas is hidden; OnScreen answers that second question.
    static bool Shown(const platform::Component& element) { return element.GetSceneObject()->GetActiveSelf(); }

    void PressContinue() const {
        ASSERT_TRUE(Shown(*continueButton));
        ASSERT_TRUE(continueButton->Click());
    }

    // A fresh dialog and reporter; the old reporter must be gone first, as a
    // second one would destroy itself.
    static void Rebuild(std::unique_ptr<CrashDialog>& dialog, platform::Scene& scene) {
        if (dialog) {
            platform::Destroy(dialog->reporter->GetSceneObject());
            platform::Destroy(dialog->ui.get());
            platform::FrameDriver::RunFrame(0.02f);
        }
        // The new dialog is built before the assignment frees the old struct, so the old shared
        // pointers are still held meanwhile. It is the Destroy calls and the frame above that take
        // the old reporter out.
        dialog = std::make_unique<CrashDialog>(scene);
    }
};

}  // namespace fwtest
