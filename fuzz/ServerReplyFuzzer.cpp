// Arbitrary bytes as the backend service's answer to one call of the game's
// client, over HTTP on the loopback interface: the first byte picks the call,
// the rest is the reply body. The client decodes the envelope on its worker
// and the call's reader runs before the callback on the next update. A crash,
// a sanitizer report, a callback that never comes, comes twice, or carries
// both a result and an error (or neither) is a finding.

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/server/KelmbridgeServer.h"
#include "engine/server/KelmbridgeSession.h"
#include "fuzz/KoFuzzSilentLog.h"
#include "platform/engine/Application.h"
#include "tests/support/LoopbackPeer.h"

namespace {

using namespace Kelmbridge;

// What the peer answers; set before each call.
std::mutex gReplyLock;
std::string gReply;

testsupport::LoopbackPeer* gPeer = nullptr;
KelmbridgeServer* gServer = nullptr;
std::shared_ptr<KelmbridgeSession> gSession;

// Counts the callback's calls and checks each has exactly one of result and error.
struct Outcome {
    int calls = 0;
    template <class Result>
    KelmbridgeSession::Callback<Result> Expect() {
        return [this](std::optional<Result> result, std::exception_ptr error) {
            ++calls;
            if (result.has_value() == (error != nullptr)) std::abort();
        };
    }
};

void Call(std::uint8_t which, Outcome& outcome) {
    KelmbridgeSession& session = *gSession;
    switch (which % 12) {
        case 0: session.LoadConfigurationAll(outcome.Expect<std::vector<GameConfiguration>>()); break;
        case 1: session.LoadDataAll(outcome.Expect<KelmbridgeSession::GameDataList>()); break;
        case 2: session.LoadItemAll(outcome.Expect<std::vector<VirtualItem>>()); break;
        case 3: session.LoadItemInfo({"lives"}, outcome.Expect<std::vector<VirtualItemInfo>>()); break;
        case 4: session.LoadItemRechargeRate({"lives"}, outcome.Expect<std::vector<RechargeRate>>()); break;
        case 5: session.LoadFriendData({4}, std::nullopt, std::nullopt, outcome.Expect<std::vector<Player>>()); break;
        case 6: session.LoadAllActionSets(true, outcome.Expect<std::vector<ActionSet>>()); break;
        case 7: session.ExecuteActionSet("starter", "fuzz", outcome.Expect<ActionSetResult>()); break;
        case 8: session.LoadProductsAll(outcome.Expect<std::vector<Product>>()); break;
        case 9:
            session.FindFriendsLumo(
                {"a"}, [&outcome](std::optional<std::vector<Player>> players,
                                  std::optional<std::vector<Player>> nonPlayers, std::exception_ptr error) {
                    ++outcome.calls;
                    if (players.has_value() != nonPlayers.has_value()) std::abort();
                    if (players.has_value() == (error != nullptr)) std::abort();
                });
            break;
        case 10: session.Ping([&outcome](std::exception_ptr) { ++outcome.calls; }); break;
        default:
            gServer->LoadConfigurationAll(
                [&outcome](std::optional<std::vector<GameConfiguration>> configs, std::exception_ptr error) {
                    ++outcome.calls;
                    if (configs.has_value() == (error != nullptr)) std::abort();
                });
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ko_fuzz::SilenceLog();
    platform::ApplicationSettings settings;
    settings.rootFolder =
        (std::filesystem::temp_directory_path() / ("quorv-reply-fuzz-" + std::to_string(::getpid()))).string();
    platform::Application::Configure(settings);
    static const std::string root = settings.rootFolder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    });
    VoAppConfig::Instance()->ServerRequestTimeout->SetValue(TimeSpan::FromSeconds(10));
    // Both live until the process ends.
    gPeer = new testsupport::LoopbackPeer();
    for (const char* path : {"/v1/session", "/v1/session/secure", "/v1/nonsession", "/v1/nonsession/secure"}) {
        gPeer->Route(path, [](const testsupport::PeerRequest&, testsupport::PeerReply& reply) {
            std::lock_guard<std::mutex> lock(gReplyLock);
            reply.status = 200;
            reply.body = gReply;
            reply.contentType = "application/octet-stream";
        });
    }
    gServer = new KelmbridgeServer(gPeer->Url(""), "quorv", "device-1");
    gSession = gServer->SetSession("session-1", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    {
        std::lock_guard<std::mutex> lock(gReplyLock);
        gReply.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    }
    Outcome outcome;
    Call(data[0], outcome);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (outcome.calls == 0) {
        // A reply that is never delivered.
        if (std::chrono::steady_clock::now() > deadline) std::abort();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        gServer->Update();
    }
    // Nothing arrives twice.
    for (int i = 0; i < 3; ++i) gServer->Update();
    if (outcome.calls != 1 || gServer->QueuedReplyCount() != 0) std::abort();
    return 0;
}
