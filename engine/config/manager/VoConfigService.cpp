/*
 * Passes each config fetch to the peer installed at that moment, and supplies default answers for
 * peers that implement only part of the interface. A fetch copies the shared pointer under the
 * mutex and calls the peer after releasing it, so a peer replaced during the call stays alive
 * until the call returns. After DisposePeer there is no peer until the next SetPeer, and each
 * Service() call meanwhile creates a fresh no-op one.
 */
#include "engine/config/manager/VoConfigService.h"

#include <functional>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoLockedSingleton.h"

namespace {

int32_t HashOf(const std::string& text) {
    // The step through uint32_t keeps the low 32 bits of a wider hash: 0x100000005 becomes 5.
    // Values above 0x7FFFFFFF come out negative.
    return static_cast<int32_t>(static_cast<uint32_t>(std::hash<std::string>{}(text)));
}

void AnswerEmpty(const VoOnFetchConfigs& callback) {
    VoAssert::IsNotNull(callback ? &callback : nullptr, "Fetch callback is null.");
    if (callback) callback(VoNoopConfigService::Empty, std::nullopt);
}

// Runs the callback before returning, with an empty list and the error text. A null callback is
// skipped without the assertion that AnswerEmpty raises.
void Refuse(const IVoConfigService& peer, const VoOnFetchConfigs& callback) {
    if (callback) callback({}, peer.Name() + " fetches all configs only");
}

}  // namespace

int32_t IVoConfigService::GetHashCode() const { return HashOf(Name()); }

void IVoConfigService::FetchConfigs(const std::vector<std::string>&, VoOnFetchConfigs callback) {
    Refuse(*this, callback);
}

void IVoConfigService::FetchConfigsSince(DateTime, VoOnFetchConfigs callback) { Refuse(*this, callback); }

void IVoConfigService::FetchConfigsSince(DateTime, const std::vector<std::string>&, VoOnFetchConfigs callback) {
    Refuse(*this, callback);
}

const std::vector<IVoServerConfigData> VoNoopConfigService::Empty;

void VoNoopConfigService::FetchConfigs(VoOnFetchConfigs callback) { AnswerEmpty(callback); }

void VoNoopConfigService::FetchConfigs(const std::vector<std::string>&, VoOnFetchConfigs callback) {
    AnswerEmpty(callback);
}

void VoNoopConfigService::FetchConfigsSince(DateTime, VoOnFetchConfigs callback) { AnswerEmpty(callback); }

void VoNoopConfigService::FetchConfigsSince(DateTime, const std::vector<std::string>&, VoOnFetchConfigs callback) {
    AnswerEmpty(callback);
}

VoConfigService::VoConfigService() : _service(std::make_shared<VoNoopConfigService>()) {}

VoConfigService& VoConfigService::Instance() { return VoLockedSingleton<VoConfigService>::Instance(); }

std::shared_ptr<IVoConfigService> VoConfigService::Service() const {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_service) return _service;
    }
    // Reached only with the mutex released, so the assertion's handling never runs under it.
    VoAssert::IsTrue(false, NotInitializedMessage);
    return std::make_shared<VoNoopConfigService>();
}

void VoConfigService::SetPeer(std::shared_ptr<IVoConfigService> peer) {
    if (!peer) peer = std::make_shared<VoNoopConfigService>();
    // Taken before the move below empties peer. The comparison at the end needs it: installing the
    // peer that is already in place must not dispose it.
    const IVoConfigService* installed = peer.get();
    std::shared_ptr<IVoConfigService> previous;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        previous = std::exchange(_service, std::move(peer));
    }
    // Outside the lock: a peer's Dispose may call back into the facade.
    if (previous && previous.get() != installed) previous->Dispose();
}

void VoConfigService::DisposePeer() {
    std::shared_ptr<IVoConfigService> previous;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Emptied before Dispose runs, so a second or nested call finds null and does not dispose
        // the peer again.
        previous = std::move(_service);
        _service.reset();
    }
    if (previous) previous->Dispose();
}

int32_t VoConfigService::GetPeerHashCode() const {
    // The peer's GetHashCode runs with the mutex held, so an override must not call back into the
    // facade. With no peer, the facade's own address is hashed and nothing asserts.
    std::lock_guard<std::mutex> lock(_mutex);
    if (_service) return _service->GetHashCode();
    return static_cast<int32_t>(static_cast<uint32_t>(std::hash<const void*>{}(this)));
}

void VoConfigService::FetchConfigs(VoOnFetchConfigs callback) { Service()->FetchConfigs(std::move(callback)); }

void VoConfigService::FetchConfigs(const std::vector<std::string>& configIds, VoOnFetchConfigs callback) {
    Service()->FetchConfigs(configIds, std::move(callback));
}

void VoConfigService::FetchConfigsSince(DateTime since, VoOnFetchConfigs callback) {
    Service()->FetchConfigsSince(since, std::move(callback));
}

void VoConfigService::FetchConfigsSince(DateTime since, const std::vector<std::string>& configIds,
                                        VoOnFetchConfigs callback) {
    Service()->FetchConfigsSince(since, configIds, std::move(callback));
}
