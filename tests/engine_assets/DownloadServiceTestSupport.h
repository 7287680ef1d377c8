#pragma once
// Fixture of the download-chain tests: the bundle fixture's folders and
// manifest, two content peers (primary and fallback), download time-outs
// of a few hundred milliseconds, and the request manager and download
// service running on this test's master loop runner. Frames give the peers
// real time between them.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "BundleTestSupport.h"
#include "engine/assets/VoDownload.h"
#include "engine/assets/VoDownloadService.h"
#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/core/base/VoLockedSingleton.h"
#include "engine/server/VoServer.h"
#include "tests/support/ContentPeer.h"

namespace download_test {

class DownloadServiceFixture : public bundle_test::BundleFixture {
protected:
    void SetUp() override {
        BundleFixture::SetUp();
        AppSettings("");
        // Each test has a fresh master loop runner: the process-wide
        // services start their loops on it again.
        if (VoLockedSingleton<VoServer>::TryGetInstance() != nullptr) {
            VoServer::Instance().InitializeInstance();
        } else {
            VoServer::Instance();
        }
        if (VoLockedSingleton<VoDownloadService>::TryGetInstance() != nullptr) {
            VoDownloadService::Instance().ResetForTests();
        } else {
            VoDownloadService::Instance();
        }
    }
    void TearDown() override {
        // Nothing of one test may still be listed when the next one starts.
        FramesUntil([] { return VoServer::Instance().EditorOnly_GetRequests().empty(); });
        EXPECT_TRUE(VoServer::Instance().EditorOnly_GetRequests().empty());
        BundleFixture::TearDown();
    }

    // The app config in the package: the JSON members given (the read-only
    // retry and slot counts), with short time-outs.
    void AppSettings(const std::string& members,
                     std::chrono::milliseconds noProgressTimeout = std::chrono::seconds(5)) const {
        folders.Packaged("Config/AppConfig.voconfig", "{" + members + "}");
        VoAssetDatabase::UnloadAllAssets();
        auto config = VoAppConfig::Instance();
        config->DownloadRequestTimeout->SetValue(TimeSpan::FromMilliseconds(300));
        config->DownloadReadTimeout->SetValue(TimeSpan::FromMilliseconds(300));
        config->DownloadGroupNoProgressTimeout->SetValue(
            TimeSpan::FromMilliseconds(static_cast<double>(noProgressTimeout.count())));
    }

    static void Step() {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frame();
    }
    // Steps frames until the condition holds; false after about five seconds.
    static bool FramesUntil(const std::function<bool()>& condition,
                            std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Step();
        }
        return true;
    }

    std::string DestFolder() const { return (folders.root / "downloads").string(); }
    static std::string Cache(const std::string& relative) {
        return (std::filesystem::path(platform::Application::GetTemporaryCachePath()) / relative).string();
    }

    // A plain-file download queued on the service; counts its completions.
    std::shared_ptr<VoDownload> Queue(const std::string& serverPath, const std::string& url,
                                      const std::optional<std::string>& fallback = std::nullopt) {
        auto download =
            VoDownload::CreateDownload(serverPath, DestFolder(), url, fallback, [this](VoDownload&) { ++completions; });
        VoDownloadService::Instance().QueueDownload(download);
        return download;
    }

    testsupport::ContentPeer primary;
    testsupport::ContentPeer fallback;
    int completions = 0;
};

}  // namespace download_test
