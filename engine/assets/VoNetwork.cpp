#include "engine/assets/VoNetwork.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/config/manager/VoConfigManager.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoLockedSingleton.h"
#include "engine/core/loops/VoLoopPhase.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/server/VoCertificateTrust.h"
#include "platform/engine/Application.h"
#include "platform/engine/Preferences.h"
#include "platform/http/HttpClient.h"
#include "platform/sdk/hlvManager.h"

struct VoNetwork::TrustState {
    mutable std::mutex mutex;
    std::vector<std::string> prefixes;
};

namespace {

constexpr int kSendTimeoutMs = 200;
// Long enough for a proxy on the local network; the main thread waits for it.
constexpr int kConnectTimeoutMs = 500;

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool Accepts(const VoNetwork::TrustState& trust, const platform::TlsPeerCheck& check) {
    if (check.policyErrors == platform::TlsPolicyNone) return true;
    // A chain whose only problem is revocation that could not be checked.
    if (check.policyErrors == platform::TlsPolicyChainErrors &&
        std::all_of(check.chain.begin(), check.chain.end(),
                    [](const auto& status) { return status.revocationUnknown; })) {
        return true;
    }
    if (platform::Application::IsDevelopmentBuild() && !check.url.empty()) {
        std::lock_guard<std::mutex> lock(trust.mutex);
        for (const std::string& prefix : trust.prefixes) {
            if (StartsWith(check.url, prefix)) return true;
        }
    }
    return false;
}

void LogRefused(const platform::TlsPeerCheck& check) {
    if (!check.url.empty()) VoDebug::LogProd("{0}", "Certificate errors for url: " + check.url);
    for (std::size_t i = 0; i < check.chain.size(); ++i) {
        if (check.chain[i].revocationUnknown) continue;
        VoDebug::LogProd("{0}", "   " + std::to_string(i) + "   " + check.chain[i].information);
    }
}

// Connects with a bounded wait; the socket is closed either way.
bool ConnectWithin(const std::string& host, int port, int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr)
        return false;
    const sockaddr_in address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    ::freeaddrinfo(found);

    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return false;
    timeval sendTimeout{kSendTimeoutMs / 1000, (kSendTimeoutMs % 1000) * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof(sendTimeout));
    const int flags = ::fcntl(socket, F_GETFL, 0);
    ::fcntl(socket, F_SETFL, flags | O_NONBLOCK);
    bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd descriptor{socket, POLLOUT, 0};
        if (::poll(&descriptor, 1, timeoutMs) == 1) {
            int error = 0;
            socklen_t length = sizeof(error);
            connected = ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    ::close(socket);
    return connected;
}

}  // namespace

VoNetwork& VoNetwork::Instance() { return VoLockedSingleton<VoNetwork>::Instance(); }

void VoNetwork::ConnectToStartup() {
    VoApplicationHooks hooks = VoApplication::Hooks();
    hooks.TouchNetworkMonitor = [] { (void)Instance().CurrentNetworkStatus(); };
    VoApplication::SetHooks(std::move(hooks));
    VoConfigManager::SetNetworkProbe([] { return Instance().IsNetworkAvailable(); });
    VoCertificateTrust::Install([](const std::string& url) { Instance().TrustUrl(url); });
}

VoNetwork::VoNetwork() : _trust(std::make_shared<TrustState>()), _alive(std::make_shared<VoNetwork*>(this)) {
    std::shared_ptr<const TrustState> trust = _trust;
    platform::HttpClient& client = platform::HttpClient::Instance();
    client.SetTlsValidator([trust](const platform::TlsPeerCheck& check) {
        if (Accepts(*trust, check)) return true;
        LogRefused(check);
        return false;
    });
    client.SetMaxConnectionsPerHost(VoNetworkDefaultConnectionLimit);
    client.SetExpectContinue(false);

    std::weak_ptr<VoNetwork*> alive = _alive;
    VoUpdateLoop loop = [alive]() -> VoYieldInstruction* {
        std::shared_ptr<VoNetwork*> self = alive.lock();
        if (self == nullptr) return VoYield::Stop();
        (*self)->UpdateNetworkStatus();
        return VoYield::WaitForSeconds(static_cast<float>(NetworkStatusRefreshTime));
    };
    VoMasterLoopRunner::Instance().StartLoop(std::move(loop), "VoNetwork", false, VoLoopPhase::Update);
}

VoNetwork::~VoNetwork() = default;

bool VoNetwork::IsNetworkAvailableNow() {
    UpdateNetworkStatus();
    return IsNetworkAvailable();
}

platform::NetworkReachability VoNetwork::SystemNetworkReachability() {
    if (!hlvManager::checkForInternetConnectionAndAlert(false)) return platform::NetworkReachability::NotReachable;
    const platform::NetworkReachability engine = platform::Device::GetInternetReachability();
    if (engine != platform::NetworkReachability::NotReachable) return engine;
    Log("network status - HLV SDK does and Engine not agree - going with HLV SDK");
    return platform::NetworkReachability::ReachableViaLocalAreaNetwork;
}

void VoNetwork::UpdateNetworkStatus() {
    platform::NetworkReachability reachability;
    try {
        reachability = SystemNetworkReachability();
    } catch (const std::exception& error) {
        // The SDK could not be asked: nothing was measured.
        LogError(std::string("Cannot measure the network: ") + error.what());
        return;
    }
    switch (reachability) {
        case platform::NetworkReachability::ReachableViaLocalAreaNetwork:
            _connectionType = ConnectionType::WiFi;
            _networkStatus = NetworkStatus::Good;
            break;
        case platform::NetworkReachability::ReachableViaCarrierDataNetwork:
            _connectionType = ConnectionType::Mobile;
            _networkStatus = NetworkStatus::Good;
            break;
        case platform::NetworkReachability::NotReachable:
            _connectionType = ConnectionType::None;
            _networkStatus = NetworkStatus::None;
            break;
    }
    if (_networkStatus != _lastNetworkStatus) {
        Log(std::string("Network status has changed to: ") + ::ToString(_networkStatus) +
            " (type: " + ::ToString(_connectionType) +
            ")\ninternetReachable=" + platform::NetworkReachabilityName(reachability) + "\n");
        _lastNetworkStatus = _networkStatus;
    }
}

void VoNetwork::TrustUrl(const std::string& url) {
    if (url.empty()) return;
    {
        std::lock_guard<std::mutex> lock(_trust->mutex);
        if (std::find(_trust->prefixes.begin(), _trust->prefixes.end(), url) != _trust->prefixes.end()) return;
        _trust->prefixes.push_back(url);
    }
    Log("Trusting: " + url);
}

std::vector<std::string> VoNetwork::TrustList() const {
    std::lock_guard<std::mutex> lock(_trust->mutex);
    return _trust->prefixes;
}

bool VoNetwork::OnServerCertificateValidation(const platform::TlsPeerCheck& check) const {
    if (Accepts(*_trust, check)) return true;
    LogRefused(check);
    return false;
}

VoNetwork::ProxyEndpoint VoNetwork::SystemProxyEndpoint(const std::string& storedAddress) {
    ProxyEndpoint endpoint;
    const std::string lower = Lower(storedAddress);
    endpoint.uri =
        StartsWith(lower, "http://") || StartsWith(lower, "https://") ? storedAddress : "http://" + storedAddress;
    const std::size_t schemeEnd = endpoint.uri.find("://");
    const std::string scheme = Lower(endpoint.uri.substr(0, schemeEnd));
    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t authorityEnd = endpoint.uri.find_first_of("/?#", authorityStart);
    std::string authority = endpoint.uri.substr(
        authorityStart, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - authorityStart);
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    std::string portText;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) throw std::invalid_argument("Invalid proxy address: " + storedAddress);
        endpoint.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') throw std::invalid_argument("Invalid proxy address: " + storedAddress);
            portText = authority.substr(close + 2);
        }
    } else {
        const std::size_t colon = authority.find(':');
        endpoint.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (endpoint.host.empty() || endpoint.host.find_first_of(" \t\r\n") != std::string::npos) {
        throw std::invalid_argument("Invalid proxy address: " + storedAddress);
    }
    const int defaultPort = scheme == "https" ? 443 : 80;
    int port = defaultPort;
    if (!portText.empty()) {
        if (portText.size() > 5 ||
            !std::all_of(portText.begin(), portText.end(), [](unsigned char c) { return std::isdigit(c); })) {
            throw std::invalid_argument("Invalid proxy port: " + storedAddress);
        }
        port = std::stoi(portText);
        if (port > 65535) throw std::invalid_argument("Invalid proxy port: " + storedAddress);
    }
    endpoint.port = port == defaultPort ? DefaultProxyPort : port;
    return endpoint;
}

bool VoNetwork::SocketConnect(const std::string& uri) {
    try {
        const ProxyEndpoint endpoint = SystemProxyEndpoint(uri);
        return ConnectWithin(endpoint.host, endpoint.port, kConnectTimeoutMs);
    } catch (...) {
        return false;
    }
}

void VoNetwork::SetupSystemProxy() {
    platform::HttpClient& client = platform::HttpClient::Instance();
    try {
        const std::string stored = platform::Preferences::GetString(SystemProxyServerAddressKey);
        if (stored.empty()) {
            client.SetProxy("");
            return;
        }
        const ProxyEndpoint endpoint = SystemProxyEndpoint(stored);
        if (ConnectWithin(endpoint.host, endpoint.port, kConnectTimeoutMs)) {
            const bool literalV6 = endpoint.host.find(':') != std::string::npos;
            client.SetProxy("http://" + (literalV6 ? "[" + endpoint.host + "]" : endpoint.host) + ":" +
                            std::to_string(endpoint.port));
        } else {
            client.SetProxy("");
        }
    } catch (const std::exception& error) {
        VoDebug::LogException(&error);
        client.SetProxy("");
    }
}

std::string VoNetwork::ToString() const {
    return std::string("VoNetwork: type: ") + ::ToString(_connectionType) + " status: " + ::ToString(_networkStatus);
}

void VoNetwork::Log(const std::string& message) { VoDebug::LogProd("{0}", "VoNetwork: " + message); }

void VoNetwork::LogError(const std::string& message) { VoDebug::LogError("{0}", "VoNetwork: " + message); }
