#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "DownloadTestSupport.h"
#include "engine/assets/VoNetwork.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/base/VoLockedSingleton.h"
#include "engine/server/VoCertificateTrust.h"
#include "engine/server/VoKelmbridgeConfigService.h"
#include "platform/engine/Application.h"
#include "platform/engine/Device.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Time.h"
#include "platform/http/HttpClient.h"
#include "platform/sdk/hlvManager.h"

namespace {

using platform::NetworkReachability;
using Status = VoNetwork::NetworkStatus;
using Type = VoNetwork::ConnectionType;

// The outcome of one GET on the process-wide client.
struct Outcome {
    platform::HttpErrorKind error = platform::HttpErrorKind::None;
    int status = 0;
    std::string body;
};

Outcome Get(const std::string& url) {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Outcome> outcome;
    platform::HttpRequest request;
    request.url = url;
    request.timeout = std::chrono::seconds(5);
    platform::HttpCallbacks callbacks;
    callbacks.onComplete = [&](platform::HttpResult result) {
        std::lock_guard<std::mutex> lock(mutex);
        outcome = Outcome{result.error, result.status, result.body};
        done.notify_all();
    };
    platform::HttpClient::Instance().Start(std::move(request), std::move(callbacks));
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return outcome.has_value(); });
    return *outcome;
}

class VoNetworkTest : public download_test::DownloadFixture {
protected:
    void SetUp() override {
        DownloadFixture::SetUp();
        HlvNativeStandIn::Reset();
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        network = std::make_unique<VoNetwork>();
    }
    void TearDown() override {
        network.reset();
        platform::HttpClient::Instance().SetProxy("");
        platform::HttpClient::Instance().SetTlsValidator(nullptr);
        HlvNativeStandIn::Reset();
        platform::Time::SetTimeScale(1.0f);
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        DownloadFixture::TearDown();
    }

    static void Reach(bool sdk, NetworkReachability engine) {
        HlvNativeStandIn::SetInternetReachable(sdk);
        platform::Device::SetInternetReachability(engine);
    }

    void SetDevelopmentBuild(bool development) const {
        platform::ApplicationSettings settings;
        settings.rootFolder = folders.root.string();
        settings.isDevelopmentBuild = development;
        platform::Application::Configure(settings);
    }

    std::unique_ptr<VoNetwork> network;
};

TEST_F(VoNetworkTest, BeforeTheFirstMeasurementTheNetworkCountsAsAvailable) {
    EXPECT_EQ(network->CurrentNetworkStatus(), Status::Unknown);
    EXPECT_EQ(network->CurrentConnectionType(), Type::Unknown);
    EXPECT_TRUE(network->IsNetworkAvailable());
    EXPECT_EQ(network->ToString(), "VoNetwork: type: Unknown status: Unknown");
}

TEST_F(VoNetworkTest, ReachabilityOfSdkAndEngineGivesStatusAndType) {
    struct Case {
        bool sdk;
        NetworkReachability engine;
        Status status;
        Type type;
        bool disagreementLogged;
    };
    const std::vector<Case> cases = {
        {true, NetworkReachability::ReachableViaLocalAreaNetwork, Status::Good, Type::WiFi, false},
        {true, NetworkReachability::ReachableViaCarrierDataNetwork, Status::Good, Type::Mobile, false},
        {true, NetworkReachability::NotReachable, Status::Good, Type::WiFi, true},
        {false, NetworkReachability::ReachableViaLocalAreaNetwork, Status::None, Type::None, false},
        {false, NetworkReachability::NotReachable, Status::None, Type::None, false},
    };
    const std::string disagreement =
        "VoNetwork: network status - HLV SDK does and Engine not agree - going with HLV SDK";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sdk ? "sdk" : "no sdk") + ", " + platform::NetworkReachabilityName(c.engine));
        Reach(c.sdk, c.engine);
        const int before = LogCount(disagreement);
        EXPECT_EQ(network->IsNetworkAvailableNow(), c.status != Status::None);
        EXPECT_EQ(network->CurrentNetworkStatus(), c.status);
        EXPECT_EQ(network->CurrentConnectionType(), c.type);
        EXPECT_EQ(LogCount(disagreement) - before, c.disagreementLogged ? 1 : 0);
    }
    // The monitor never shows the SDK's own alert.
    EXPECT_EQ(HlvNativeStandIn::AlertsShown(), 0);
}

TEST_F(VoNetworkTest, AChangeIsLoggedOnce) {
    const std::string good =
        "VoNetwork: Network status has changed to: Good (type: WiFi)\ninternetReachable=ReachableViaLocalAreaNetwork\n";
    const std::string none =
        "VoNetwork: Network status has changed to: None (type: None)\ninternetReachable=NotReachable\n";
    network->UpdateNetworkStatus();
    network->UpdateNetworkStatus();
    EXPECT_EQ(LogCount(good), 1);
    // Another type with the same status is no change.
    Reach(true, NetworkReachability::ReachableViaCarrierDataNetwork);
    network->UpdateNetworkStatus();
    EXPECT_EQ(LogCount("Network status has changed"), 1);
    Reach(false, NetworkReachability::NotReachable);
    network->UpdateNetworkStatus();
    network->UpdateNetworkStatus();
    EXPECT_EQ(LogCount(none), 1);
    EXPECT_EQ(network->ToString(), "VoNetwork: type: None status: None");
}

TEST_F(VoNetworkTest, AFailingSdkCallKeepsTheLastStatus) {
    network->UpdateNetworkStatus();
    HlvNativeStandIn::SetFailure("native layer gone");
    EXPECT_TRUE(network->IsNetworkAvailableNow());
    EXPECT_EQ(network->CurrentNetworkStatus(), Status::Good);
    EXPECT_EQ(LogCount("VoNetwork: Cannot measure the network: native layer gone"), 1);
}

TEST_F(VoNetworkTest, TheMonitorLoopMeasuresEveryFiveSecondsOfGameTime) {
    Frame();
    EXPECT_EQ(network->CurrentNetworkStatus(), Status::Good);
    Reach(false, NetworkReachability::NotReachable);
    Frame(240);  // 4.8 s
    EXPECT_EQ(network->CurrentNetworkStatus(), Status::Good);
    Frame(20);
    EXPECT_EQ(network->CurrentNetworkStatus(), Status::None);
    // Paused game time pauses the measurements.
    Reach(true, NetworkReachability::ReachableViaLocalAreaNetwork);
    platform::Time::SetTimeScale(0.0f);
    Frame(500);
    EXPECT_EQ(network->CurrentNetworkStatus(), Status::None);
    platform::Time::SetTimeScale(1.0f);
    Frame(260);
    EXPECT_EQ(network->CurrentNetworkStatus(), Status::Good);
}

TEST_F(VoNetworkTest, TrustUrlKeepsEachPrefixOnce) {
    network->TrustUrl("https://dev.example/");
    network->TrustUrl("https://dev.example/");
    network->TrustUrl("");
    network->TrustUrl("https://other.example/");
    EXPECT_EQ(network->TrustList(), (std::vector<std::string>{"https://dev.example/", "https://other.example/"}));
    EXPECT_EQ(LogCount("VoNetwork: Trusting: https://dev.example/"), 1);
    EXPECT_EQ(LogCount("Trusting: "), 2);
}

TEST_F(VoNetworkTest, CertificateRules) {
    network->TrustUrl("https://trusted.example/");
    const platform::TlsChainStatus revocation{0, 3, "unable to get certificate CRL", true};
    const platform::TlsChainStatus selfSigned{0, 18, "self-signed certificate", false};
    struct Case {
        const char* name;
        std::string url;
        std::uint32_t errors;
        std::vector<platform::TlsChainStatus> chain;
        bool development;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"no errors", "https://any.example/", platform::TlsPolicyNone, {}, false, true},
        {"revocation unknown only",
         "https://any.example/",
         platform::TlsPolicyChainErrors,
         {revocation, revocation},
         false,
         true},
        {"self-signed", "https://any.example/", platform::TlsPolicyChainErrors, {revocation, selfSigned}, true, false},
        {"name mismatch", "https://any.example/", platform::TlsPolicyNameMismatch, {}, true, false},
        {"trusted in development",
         "https://trusted.example/file",
         platform::TlsPolicyNameMismatch,
         {selfSigned},
         true,
         true},
        {"trusted ignored in production",
         "https://trusted.example/file",
         platform::TlsPolicyNameMismatch,
         {selfSigned},
         false,
         false},
        {"not an HTTP request", "", platform::TlsPolicyNameMismatch, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDevelopmentBuild(c.development);
        platform::TlsPeerCheck check;
        check.url = c.url;
        check.policyErrors = c.errors;
        check.chain = c.chain;
        const int before = LogCount("Certificate errors for url: ");
        EXPECT_EQ(network->OnServerCertificateValidation(check), c.accepted);
        EXPECT_EQ(LogCount("Certificate errors for url: ") - before, c.accepted || c.url.empty() ? 0 : 1);
    }
    // Only the elements that are not about revocation are listed, by their index.
    EXPECT_EQ(LogCount("Certificate errors for url: https://any.example/"), 2);
    EXPECT_EQ(LogCount("   1   self-signed certificate"), 1);
    EXPECT_EQ(LogCount("   0   self-signed certificate"), 1);
}

TEST_F(VoNetworkTest, TheClientAsksTheMonitorAboutCertificates) {
    testsupport::TlsLoopbackPeer tls("quorv.invalid");
    const Outcome refused = Get(tls.Url("/echo"));
    EXPECT_EQ(refused.error, platform::HttpErrorKind::TrustFailure);
    EXPECT_EQ(LogCount("Certificate errors for url: " + tls.Url("/echo")), 1);

    SetDevelopmentBuild(true);
    network->TrustUrl(tls.Url("/"));
    const Outcome trusted = Get(tls.Url("/echo"));
    EXPECT_EQ(trusted.error, platform::HttpErrorKind::None);
    EXPECT_EQ(trusted.status, 200);
}

TEST_F(VoNetworkTest, ProxyEndpointOfAStoredAddress) {
    struct Case {
        std::string stored;
        std::string uri;
        std::string host;
        int port;
    };
    const std::vector<Case> cases = {
        {"proxy.lan", "http://proxy.lan", "proxy.lan", 8888},
        {"proxy.lan:3128", "http://proxy.lan:3128", "proxy.lan", 3128},
        {"http://proxy.lan:80", "http://proxy.lan:80", "proxy.lan", 8888},
        {"https://proxy.lan", "https://proxy.lan", "proxy.lan", 8888},
        {"https://proxy.lan:443/", "https://proxy.lan:443/", "proxy.lan", 8888},
        {"https://proxy.lan:80", "https://proxy.lan:80", "proxy.lan", 80},
        {"HTTP://10.0.0.2:8080", "HTTP://10.0.0.2:8080", "10.0.0.2", 8080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const VoNetwork::ProxyEndpoint endpoint = VoNetwork::SystemProxyEndpoint(c.stored);
        EXPECT_EQ(endpoint.uri, c.uri);
        EXPECT_EQ(endpoint.host, c.host);
        EXPECT_EQ(endpoint.port, c.port);
    }
    for (const std::string bad : {"http://proxy.lan:port", "http://:3128", "proxy.lan:99999", "http://[::1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(VoNetwork::SystemProxyEndpoint(bad), std::invalid_argument);
    }
}

TEST_F(VoNetworkTest, SocketConnectTriesTheAddress) {
    testsupport::ClosedPort closed;
    EXPECT_TRUE(VoNetwork::SocketConnect("127.0.0.1:" + std::to_string(peer.Port())));
    EXPECT_TRUE(VoNetwork::SocketConnect(peer.Url("/")));
    EXPECT_FALSE(VoNetwork::SocketConnect(closed.Url("/")));
    EXPECT_FALSE(VoNetwork::SocketConnect("http://:1"));
}

TEST_F(VoNetworkTest, SetupSystemProxyInstallsAReachableProxyOnly) {
    testsupport::ClosedPort closed;
    peer.AddFile("/via-proxy", "proxied");
    const std::string target = "http://quorv-proxy-test.invalid/via-proxy";
    struct Case {
        std::optional<std::string> stored;
        bool proxied;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1:" + std::to_string(peer.Port()), true},
        {std::nullopt, false},
        {"http://127.0.0.1:" + std::to_string(peer.Port()), true},
        {"127.0.0.1:" + std::to_string(closed.Port()), false},
        {"127.0.0.1:" + std::to_string(peer.Port()), true},
        {"http://127.0.0.1:notaport", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(nothing stored)"));
        if (c.stored) {
            platform::Preferences::SetString(VoNetwork::SystemProxyServerAddressKey, *c.stored);
        } else {
            platform::Preferences::DeleteKey(VoNetwork::SystemProxyServerAddressKey);
        }
        const int before = peer.RequestCount("/via-proxy");
        VoNetwork::SetupSystemProxy();
        const Outcome outcome = Get(target);
        if (c.proxied) {
            EXPECT_EQ(outcome.body, "proxied");
            ASSERT_EQ(peer.RequestCount("/via-proxy"), before + 1);
            EXPECT_EQ(peer.Requests("/via-proxy").back().target, target);
        } else {
            // Direct: the made-up host cannot be found.
            EXPECT_EQ(outcome.error, platform::HttpErrorKind::ConnectFailure);
            EXPECT_EQ(peer.RequestCount("/via-proxy"), before);
        }
    }
    // The exception's line and the exception itself.
    EXPECT_GE(LogCount("Invalid proxy port: http://127.0.0.1:notaport"), 1);
}

// A development backend that allows untrusted certificates reaches the
// monitor's trust list through the server layer; production still refuses.
TEST_F(VoNetworkTest, ABackendThatAllowsUntrustedCertificatesIsTrustedInDevelopmentOnly) {
    testsupport::TlsLoopbackPeer tls("quorv.invalid");
    // A monitor made by an earlier test (or repeat) no longer holds the
    // client's checks: the fixture's took them over.
    if (VoLockedSingleton<VoNetwork>::TryGetInstance() != nullptr) {
        platform::HttpClient::Instance().SetTlsValidator([](const platform::TlsPeerCheck& check) {
            return VoNetwork::Instance().OnServerCertificateValidation(check);
        });
    }
    VoNetwork::ConnectToStartup();
    {
        VoKelmbridgeSettings settings("quorv", tls.Url(""), true, nullptr);
        VoKelmbridgeConfigService service(settings, "device-1", std::nullopt, 0);
    }
    const std::vector<std::string> trusted = VoNetwork::Instance().TrustList();
    EXPECT_NE(std::find(trusted.begin(), trusted.end(), tls.Url("")), trusted.end());

    SetDevelopmentBuild(false);
    EXPECT_EQ(Get(tls.Url("/echo")).error, platform::HttpErrorKind::TrustFailure);
    SetDevelopmentBuild(true);
    EXPECT_EQ(Get(tls.Url("/echo")).status, 200);
    SetDevelopmentBuild(false);
    VoCertificateTrust::Install(nullptr);
}

TEST_F(VoNetworkTest, StartUpCreatesTheMonitor) {
    const VoApplicationHooks saved = VoApplication::Hooks();
    VoNetwork::ConnectToStartup();
    ASSERT_TRUE(static_cast<bool>(VoApplication::Hooks().TouchNetworkMonitor));
    VoApplication::Hooks().TouchNetworkMonitor();
    EXPECT_NE(VoLockedSingleton<VoNetwork>::TryGetInstance(), nullptr);
    EXPECT_EQ(&VoNetwork::Instance(), VoLockedSingleton<VoNetwork>::TryGetInstance());
    VoApplication::SetHooks(saved);
}

}  // namespace
