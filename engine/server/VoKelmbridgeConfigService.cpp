#include "engine/server/VoKelmbridgeConfigService.h"

#include <exception>
#include <functional>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/server/KelmbridgeServer.h"
#include "engine/server/KelmbridgeSession.h"
#include "engine/server/VoCertificateTrust.h"

namespace {

std::vector<IVoServerConfigData> ToServerData(const std::vector<VoKelmbridgeConfigData>& wrapped) {
    std::vector<IVoServerConfigData> configs;
    configs.reserve(wrapped.size());
    for (const VoKelmbridgeConfigData& config : wrapped) configs.push_back(config.ToServerConfigData());
    return configs;
}

}  // namespace

IVoServerConfigData VoKelmbridgeConfigData::ToServerConfigData() const {
    return {Id().value_or(std::string()), Value().value_or(std::string()), UpdatedAt()};
}

VoKelmbridgeConfigService::VoKelmbridgeConfigService(const VoKelmbridgeSettings& settings, const std::string& deviceId,
                                                     const std::optional<std::string>& sessionId, int32_t sessionKey)
    : _config(settings) {
    const std::string address = _config.ServerUrl.value_or(std::string());
    const std::string gameId = _config.GameId.value_or(std::string());
    _server = std::make_shared<Kelmbridge::KelmbridgeServer>(address, gameId, deviceId);
    if (sessionKey != 0 && sessionId && !sessionId->empty()) _server->SetSession(*sessionId, sessionKey);
    _requestHash = RequestHash(address, gameId, deviceId);
    // The loop holds the client, not the peer: replies of a replaced peer
    // still reach their callbacks.
    std::shared_ptr<Kelmbridge::KelmbridgeServer> server = _server;
    VoMasterLoopRunner::Instance().StartLoop(VoUpdateLoop([server]() -> VoYieldInstruction* {
                                                 server->Update();
                                                 return VoYield::Continue().Get();
                                             }),
                                             UpdateLoopTag, false, VoLoopPhase::Update);
    // Development settings only; a production build ignores the trust list.
    if (_config.AllowUntrustedCertificate) VoCertificateTrust::TrustUrl(address);
}

VoKelmbridgeConfigService::~VoKelmbridgeConfigService() = default;

std::shared_ptr<Kelmbridge::KelmbridgeSession> VoKelmbridgeConfigService::Session() const { return _server->session(); }

std::shared_ptr<Kelmbridge::KelmbridgeSession> VoKelmbridgeConfigService::SessionNotNull() const {
    std::shared_ptr<Kelmbridge::KelmbridgeSession> session = Session();
    VoAssert::IsNotNull(session.get(), SessionIsNullMessage);
    return session;
}

int32_t VoKelmbridgeConfigService::TextHash(const std::string& text) {
    return static_cast<int32_t>(static_cast<uint32_t>(std::hash<std::string>{}(text)));
}

int32_t VoKelmbridgeConfigService::RequestHash(const std::string& address, const std::string& gameId,
                                               const std::string& deviceId) {
    uint32_t hash = 17u;
    for (const std::string* text : {&address, &gameId, &deviceId}) {
        hash = hash * 23u + static_cast<uint32_t>(TextHash(*text));
    }
    return static_cast<int32_t>(hash);
}

std::string VoKelmbridgeConfigService::ToString() const { return std::string(ServiceName) + " " + _config.ToString(); }

void VoKelmbridgeConfigService::Dispose() { _server->CloseSession(); }

void VoKelmbridgeConfigService::FetchConfigs(VoOnFetchConfigs callback) {
    Fetch(std::nullopt, std::nullopt, std::move(callback));
}

void VoKelmbridgeConfigService::FetchConfigs(const std::vector<std::string>& configIds, VoOnFetchConfigs callback) {
    Fetch(configIds, std::nullopt, std::move(callback));
}

void VoKelmbridgeConfigService::FetchConfigsSince(DateTime since, VoOnFetchConfigs callback) {
    Fetch(std::nullopt, since, std::move(callback));
}

void VoKelmbridgeConfigService::FetchConfigsSince(DateTime since, const std::vector<std::string>& configIds,
                                                  VoOnFetchConfigs callback) {
    Fetch(configIds, since, std::move(callback));
}

void VoKelmbridgeConfigService::Fetch(const std::optional<std::vector<std::string>>& configIds,
                                      const std::optional<DateTime>& since, VoOnFetchConfigs callback) {
    if (!VoAssert::IsTrue(static_cast<bool>(callback), "Fetch callback is null.")) return;
    // Carries on after the assertion: an empty list asks for no configs.
    if (configIds) VoAssert::IsTrue(!configIds->empty(), "Expected value to not be empty.");
    auto onLoad = [callback](std::optional<std::vector<Kelmbridge::GameConfiguration>> configurations,
                             std::exception_ptr error) {
        if (error) {
            callback(ToServerData(WrapConfigData(std::nullopt)), Kelmbridge::ErrorText(error));
            return;
        }
        callback(ToServerData(WrapConfigData(configurations)), std::nullopt);
    };
    try {
        if (std::shared_ptr<Kelmbridge::KelmbridgeSession> session = Session()) {
            session->LoadConfigurationIdsSince(configIds, since, onLoad);
        } else {
            _server->LoadConfigurationIdsSince(configIds, since, onLoad);
        }
    } catch (const std::exception& error) {
        callback({}, std::string(error.what()));
    }
}

std::vector<VoKelmbridgeConfigData> VoKelmbridgeConfigService::WrapConfigData(
    const std::optional<std::vector<Kelmbridge::GameConfiguration>>& configurations) {
    std::vector<VoKelmbridgeConfigData> wrapped;
    if (!configurations) return wrapped;
    wrapped.reserve(configurations->size());
    for (const Kelmbridge::GameConfiguration& configuration : *configurations) wrapped.emplace_back(configuration);
    return wrapped;
}
