#pragma once
// Fixture of the download tests: fresh folders and app config with download
// time-outs of a few hundred milliseconds, the frame fixture's log capture,
// a content peer, and what one transfer's callbacks saw (they run on the
// HTTP client's and the timer's threads, so it is guarded).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/VoHttpRequest.h"
#include "engine/config/appconfig/VoAppConfig.h"
#include "tests/engine_config/ConfigFileTestSupport.h"
#include "tests/engine_core/FrameTestSupport.h"
#include "tests/support/ContentPeer.h"
#include "tests/support/LoopbackPeer.h"

namespace download_test {

struct Seen {
    mutable std::mutex mutex;
    int completions = 0;
    VoHttpRequestResult result = VoHttpRequestResult::Failed;
    std::string data;
    VoHttpRequest::Error error;
    VoHttpRequestState stateAtCompletion = VoHttpRequestState::None;
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;

    int Completions() const {
        std::lock_guard<std::mutex> lock(mutex);
        return completions;
    }
};

// A request whose callbacks record into seen.
inline std::shared_ptr<VoHttpRequest> Watched(const std::shared_ptr<Seen>& seen) {
    auto request = std::make_shared<VoHttpRequest>();
    std::weak_ptr<VoHttpRequest> weak = request;
    request->SetOnDownLoadProgress([seen](const std::string&, std::int64_t received, std::int64_t total) {
        std::lock_guard<std::mutex> lock(seen->mutex);
        seen->progress.emplace_back(received, total);
    });
    request->SetOnDownLoadCompleted([seen, weak](const std::string&, VoHttpRequestResult result,
                                                 const std::string& data, VoHttpRequest::Error error) {
        std::lock_guard<std::mutex> lock(seen->mutex);
        ++seen->completions;
        seen->result = result;
        seen->data = data;
        seen->error = std::move(error);
        // Runs under the request's own lock, which lets its thread in again.
        if (auto request = weak.lock()) seen->stateAtCompletion = request->State();
    });
    return request;
}

// Polls IsBusy as the owner does; false after about five seconds.
inline bool WaitUntilDone(const VoHttpRequest& request, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (request.IsBusy()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class DownloadFixture : public frametest::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        SetTimeouts(std::chrono::milliseconds(1000), std::chrono::milliseconds(1000));
    }

    static void SetTimeouts(std::chrono::milliseconds reply, std::chrono::milliseconds read) {
        auto config = VoAppConfig::Instance();
        config->DownloadRequestTimeout->SetValue(TimeSpan::FromMilliseconds(static_cast<double>(reply.count())));
        config->DownloadReadTimeout->SetValue(TimeSpan::FromMilliseconds(static_cast<double>(read.count())));
    }

    std::string Path(const std::string& name) const { return (folders.root / "downloads" / name).string(); }

    ConfigFolders folders;
    testsupport::ContentPeer peer;
};

}  // namespace download_test
