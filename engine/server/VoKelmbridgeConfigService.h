#pragma once
// The remote-config peer that loads configs from the backend service. Built
// by the game backend after the game-server login from the environment's
// backend settings, the device id and the login's backend session; installed
// with VoConfigService::Instance().SetPeer. It owns the backend client and
// steps it once per frame from the master loop runner, so its callbacks run
// on the main thread at the earliest in the frame after a reply arrived.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/config/manager/VoConfigService.h"
#include "engine/server/GameConfiguration.h"
#include "engine/server/VoServerSettings.h"

namespace Kelmbridge {
class KelmbridgeServer;
class KelmbridgeSession;
}  // namespace Kelmbridge

// One config of the backend service as the config manager receives it.
class VoKelmbridgeConfigData {
public:
    explicit VoKelmbridgeConfigData(Kelmbridge::GameConfiguration configuration)
        : _configuration(std::move(configuration)) {}

    const std::optional<std::string>& Id() const noexcept { return _configuration.id; }
    const std::optional<std::string>& Value() const noexcept { return _configuration.value; }
    const std::optional<DateTime>& UpdatedAt() const noexcept { return _configuration.updatedAt; }
    const std::optional<std::string>& BlockId() const noexcept { return _configuration.blockId; }
    const std::optional<std::string>& SegmentId() const noexcept { return _configuration.segmentId; }
    const std::optional<std::string>& AccountPinId() const noexcept { return _configuration.accountPinId; }
    const std::optional<DateTime>& ValidUntil() const noexcept { return _configuration.validUntil; }
    std::string ToString() const { return _configuration.ToString(); }

    // What the fetch callback carries; a missing id or value is empty text.
    IVoServerConfigData ToServerConfigData() const;

private:
    Kelmbridge::GameConfiguration _configuration;
};

class VoKelmbridgeConfigService final : public IVoConfigService {
public:
    static constexpr const char* ServiceName = "Kelmbridge Config Service";
    static constexpr const char* UpdateLoopTag = "Kelmbridge Server Update";
    static constexpr const char* SessionIsNullMessage = "VoKelmbridge session is null.";

    // A session is installed only with a key other than 0 and a non-empty id.
    VoKelmbridgeConfigService(const VoKelmbridgeSettings& settings, const std::string& deviceId,
                              const std::optional<std::string>& sessionId, int32_t sessionKey);
    ~VoKelmbridgeConfigService() override;

    const VoKelmbridgeSettings& Config() const noexcept { return _config; }
    const std::shared_ptr<Kelmbridge::KelmbridgeServer>& Server() const noexcept { return _server; }
    std::shared_ptr<Kelmbridge::KelmbridgeSession> Session() const;
    // The same, asserting when there is none.
    std::shared_ptr<Kelmbridge::KelmbridgeSession> SessionNotNull() const;

    // 17, then h * 23 + the hash of the address, the game id and the device id.
    static int32_t RequestHash(const std::string& address, const std::string& gameId, const std::string& deviceId);
    // The text hash the request hash folds in.
    static int32_t TextHash(const std::string& text);

    int32_t GetHashCode() const override { return _requestHash; }
    std::string Name() const override { return ServiceName; }
    std::string ToString() const override;
    // Closes the session; the update loop keeps stepping the client, so
    // replies already on their way still reach their callbacks.
    void Dispose() override;

    void FetchConfigs(VoOnFetchConfigs callback) override;
    void FetchConfigs(const std::vector<std::string>& configIds, VoOnFetchConfigs callback) override;
    void FetchConfigsSince(DateTime since, VoOnFetchConfigs callback) override;
    void FetchConfigsSince(DateTime since, const std::vector<std::string>& configIds,
                           VoOnFetchConfigs callback) override;

    static std::vector<VoKelmbridgeConfigData> WrapConfigData(
        const std::optional<std::vector<Kelmbridge::GameConfiguration>>& configurations);

private:
    void Fetch(const std::optional<std::vector<std::string>>& configIds, const std::optional<DateTime>& since,
               VoOnFetchConfigs callback);

    VoKelmbridgeSettings _config;
    std::shared_ptr<Kelmbridge::KelmbridgeServer> _server;
    int32_t _requestHash = 0;
};
