#include "engine/config/VoConfigService.h"

#include "engine/core/VoLockedSingleton.h"

void VoNoopConfigService::FetchConfigs(VoOnFetchConfigs callback) {
    if (callback) callback({}, std::nullopt);
}

VoConfigService::VoConfigService() : _service(std::make_shared<VoNoopConfigService>()) {}

VoConfigService& VoConfigService::Instance() {
    return VoLockedSingleton<VoConfigService>::Instance();
}

std::shared_ptr<IVoConfigService> VoConfigService::Service() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _service;
}

void VoConfigService::SetService(std::shared_ptr<IVoConfigService> service) {
    std::lock_guard<std::mutex> lock(_mutex);
    _service = service ? std::move(service) : std::make_shared<VoNoopConfigService>();
}

void VoConfigService::FetchConfigs(VoOnFetchConfigs callback) {
    Service()->FetchConfigs(std::move(callback));
}
