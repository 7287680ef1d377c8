#pragma once
// The remote-config service as the config manager uses it: a facade over the
// installed peer. Before the game-server login the no-op peer is in place;
// the backend peer (engine/server) replaces it after the login.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/DateTime.h"

// One fetched config: its key (used as a file name), the file's JSON text
// and when it last changed.
struct IVoServerConfigData {
    std::string Id;
    std::string Value;
    std::optional<DateTime> UpdatedAt = std::nullopt;
};

// Fetched configs, or an error (then Configs is empty). Delivered on the main thread.
using VoOnFetchConfigs =
    std::function<void(const std::vector<IVoServerConfigData>& configs, const std::optional<std::string>& error)>;

class IVoConfigService {
public:
    virtual ~IVoConfigService() = default;
    virtual std::string Name() const = 0;
    virtual std::string ToString() const { return Name(); }
    // By default the hash of the name.
    virtual int32_t GetHashCode() const;
    virtual void Dispose() {}
    virtual void FetchConfigs(VoOnFetchConfigs callback) = 0;
    // A peer that cannot select answers these with an error naming itself.
    virtual void FetchConfigs(const std::vector<std::string>& configIds, VoOnFetchConfigs callback);
    virtual void FetchConfigsSince(DateTime since, VoOnFetchConfigs callback);
    virtual void FetchConfigsSince(DateTime since, const std::vector<std::string>& configIds,
                                   VoOnFetchConfigs callback);
};

// Answers every fetch at once, on the calling thread, with no configs.
class VoNoopConfigService final : public IVoConfigService {
public:
    static constexpr const char* ClassName = "VoNoopConfigService";
    static constexpr const char* ServiceName = ClassName;
    // The one empty answer.
    static const std::vector<IVoServerConfigData> Empty;

    std::string Name() const override { return ClassName; }
    void FetchConfigs(VoOnFetchConfigs callback) override;
    void FetchConfigs(const std::vector<std::string>& configIds, VoOnFetchConfigs callback) override;
    void FetchConfigsSince(DateTime since, VoOnFetchConfigs callback) override;
    void FetchConfigsSince(DateTime since, const std::vector<std::string>& configIds,
                           VoOnFetchConfigs callback) override;
};

class VoConfigService {
public:
    static constexpr const char* NotInitializedMessage = "VoConfigService has not been initialized.";

    // Created on first use under a lock, with the no-op peer installed.
    static VoConfigService& Instance();

    // Dispose the installed peer, then install this one (null: a new no-op peer).
    void Initialize(std::shared_ptr<IVoConfigService> peer) { SetPeer(std::move(peer)); }
    void SetPeer(std::shared_ptr<IVoConfigService> peer);
    void SetService(std::shared_ptr<IVoConfigService> service) { SetPeer(std::move(service)); }

    // The installed peer. After Dispose there is none: an assertion
    // reports it and a no-op peer answers, so callers never hold null.
    std::shared_ptr<IVoConfigService> Service() const;
    std::string Name() const { return Service()->Name(); }
    std::string ServiceName() const { return Name(); }
    // Disposes the installed peer and leaves none.
    void Dispose() { DisposePeer(); }
    void DisposePeer();
    int32_t GetPeerHashCode() const;

    void FetchConfigs(VoOnFetchConfigs callback);
    void FetchConfigs(const std::vector<std::string>& configIds, VoOnFetchConfigs callback);
    void FetchConfigsSince(DateTime since, VoOnFetchConfigs callback);
    void FetchConfigsSince(DateTime since, const std::vector<std::string>& configIds, VoOnFetchConfigs callback);

private:
    template <class T>
    friend class VoLockedSingleton;
    VoConfigService();

    mutable std::mutex _mutex;
    std::shared_ptr<IVoConfigService> _service;
};
