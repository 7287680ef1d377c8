#pragma once
// Shared pieces of the framework tests: a fresh world and master runner per
// test, a captured log, settings with fixed versions, a scripted transport
// in place of the HTTP layer, and the crash dialog wired up as a scene.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/VoMasterLoopRunner.h"
#include "engine/core/VoUIText.h"
#include "framework/CrashReportTransport.h"
#include "framework/CrashReporter.h"
#include "framework/SkippableCrashReportMenu.h"
#include "framework/game/KoCrashReporterSettings.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

namespace fwtest {

using namespace Thornvale::UF;

// The game's settings with fixed versions (the real ones read the app config).
class TestSettings : public KoCrashReporterSettings {
public:
    std::string GetClientVersion() override { return "321"; }
    std::string GetAssetBundleVersion() override { return "1.2.3 (321)"; }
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

    std::shared_ptr<CrashReportExchange> Send(CrashReportHttpRequest request) override {
        auto exchange = std::make_shared<CrashReportExchange>();
        std::lock_guard lock(mutex);
        requests.push_back(request);
        CrashReportHttpResponse response = script ? script(request) : CrashReportHttpResponse{200, "{}", {}};
        if (hold) held.emplace_back(exchange, std::move(response));
        else exchange->Complete(std::move(response));
        return exchange;
    }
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

inline std::string HeaderOf(const CrashReportHttpRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.headers)
        if (key == name) return value;
    return {};
}

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No deployment file may leak into a test.
        setenv("QUORV_CRASH_REPORTER_SETTINGS", "/nonexistent/quorv-crash-reporter.json", 1);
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
    void TearDown() override {
        platform::World::Reset();
        CrashReportTransport::Install(nullptr);
        settings.reset();
        platform::Runtime::Reset();
        platform::PlatformLog::SetSink(previousSink);
    }

    static void Frames(int count, float dt = 0.02f) {
        for (int i = 0; i < count; ++i) platform::FrameDriver::RunFrame(dt);
    }

    std::shared_ptr<platform::CapturingLogSink> log;
    std::shared_ptr<platform::LogSink> previousSink;
    std::shared_ptr<platform::Scene> scene;
    std::unique_ptr<TestSettings> settings;
    std::shared_ptr<FakeTransport> transport;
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

        auto reporterObject = platform::SceneObject::Create("CrashReporter", &scene);
        reporter = reporterObject->AddComponent<CrashReporter>();
        reporter->Menu = menu;
        reporter->UI = ui;
    }

    bool OnScreen() const { return ui->GetActiveSelf(); }
    static bool Shown(const platform::Component& element) { return element.GetSceneObject()->GetActiveSelf(); }
};

}  // namespace fwtest
