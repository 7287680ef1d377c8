#pragma once
// The network monitor of the application: measures every 5 seconds of game
// time whether the internet can be reached and how, logs each change, and
// holds the process-wide rules of the HTTP client (connections per server,
// no 100-continue, certificate validation with a development trust list,
// the proxy from the preferences).
//
//   if (!VoNetwork::Instance().IsNetworkAvailable()) return;  // the last measurement
//   VoNetwork::Instance().IsNetworkAvailableNow();             // measures first
//
// Main thread, except the certificate validation, which the HTTP client's
// worker runs and which reads the trust list under its lock.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/reflection/VoEnumDescription.h"
#include "platform/engine/Device.h"

namespace platform {
struct TlsPeerCheck;
}

class VoNetwork {
public:
    VO_NESTED_ENUM(ConnectionType, "Quorvalen.Engine.Assets", Unknown = 0, None = 1, Mobile = 2, WiFi = 3);
    // Measurements give None or Good; Limited is never measured.
    VO_NESTED_ENUM(NetworkStatus, "Quorvalen.Engine.Assets", Unknown = 0, None = 1, Limited = 2, Good = 3);

    static constexpr const char* SystemProxyServerAddressKey = "SystemProxyServerAddress";
    static constexpr int VoNetworkDefaultConnectionLimit = 5;
    // Seconds of scaled game time between measurements.
    static constexpr int NetworkStatusRefreshTime = 5;
    // The proxy port when the stored address names its scheme's default port.
    static constexpr int DefaultProxyPort = 8888;

    // Created on first use under a lock.
    static VoNetwork& Instance();
    // Lets the layers below the downloads reach the monitor: the application
    // object creates it when it wakes, the config manager asks it. Once at start-up.
    static void ConnectToStartup();

    // Installs the HTTP client's rules and starts the monitor loop. Tests
    // make instances of their own; the game uses Instance.
    VoNetwork();
    ~VoNetwork();
    VoNetwork(const VoNetwork&) = delete;
    VoNetwork& operator=(const VoNetwork&) = delete;

    NetworkStatus CurrentNetworkStatus() const noexcept { return _networkStatus; }
    ConnectionType CurrentConnectionType() const noexcept { return _connectionType; }
    // Unknown (not measured yet) counts as available.
    bool IsNetworkAvailable() const noexcept { return _networkStatus != NetworkStatus::None; }
    bool IsNetworkAvailableNow();
    void UpdateNetworkStatus();

    // Address prefixes whose certificate errors a development build overlooks.
    void TrustUrl(const std::string& url);
    std::vector<std::string> TrustList() const;
    // Whether the HTTP client may go on with a TLS peer. Any thread.
    bool OnServerCertificateValidation(const platform::TlsPeerCheck& check) const;

    // The reachability the monitor goes by: the publisher SDK decides whether
    // there is a connection, the engine over which network.
    static platform::NetworkReachability SystemNetworkReachability();

    // The HTTP proxy from the preferences, when a test connection to it succeeds.
    static void SetupSystemProxy();
    // Where SetupSystemProxy connects for a stored address; throws
    // std::invalid_argument when it cannot be read as an address.
    struct ProxyEndpoint {
        std::string uri;
        std::string host;
        int port = 0;
    };
    static ProxyEndpoint SystemProxyEndpoint(const std::string& storedAddress);
    // A test TCP connection to the address's host and port. Any error: false.
    static bool SocketConnect(const std::string& uri);

    std::string ToString() const;
    static void Log(const std::string& message);
    static void LogError(const std::string& message);

    // The trust list with its lock.
    struct TrustState;

private:
    ConnectionType _connectionType = ConnectionType::Unknown;
    NetworkStatus _networkStatus = NetworkStatus::Unknown;
    NetworkStatus _lastNetworkStatus = NetworkStatus::Unknown;
    // Shared with the validator installed in the HTTP client.
    std::shared_ptr<TrustState> _trust;
    // The monitor loop holds this weakly, so a test instance may go away.
    std::shared_ptr<VoNetwork*> _alive;
};
