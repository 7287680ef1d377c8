#pragma once
// The remote-config service as the config manager uses it: a facade over the
// installed peer. Before the game-server login the no-op peer is in place.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// One fetched config: its key (used as a file name) and the file's JSON text.
struct IVoServerConfigData {
    std::string Id;
    std::string Value;
};

// Fetched configs, or an error (then Configs is empty). Delivered on the main thread.
using VoOnFetchConfigs =
    std::function<void(const std::vector<IVoServerConfigData>& configs, const std::optional<std::string>& error)>;

class IVoConfigService {
public:
    virtual ~IVoConfigService() = default;
    virtual std::string Name() const = 0;
    virtual std::string ToString() const { return Name(); }
    virtual void FetchConfigs(VoOnFetchConfigs callback) = 0;
};

// Answers every fetch at once with no configs.
class VoNoopConfigService final : public IVoConfigService {
public:
    static constexpr const char* ServiceName = "VoNoopConfigService";
    std::string Name() const override { return ServiceName; }
    void FetchConfigs(VoOnFetchConfigs callback) override;
};

class VoConfigService {
public:
    // Created on first use under a lock.
    static VoConfigService& Instance();

    // The installed peer; the no-op peer when none was installed. Never null.
    std::shared_ptr<IVoConfigService> Service() const;
    // Null puts the no-op peer back.
    void SetService(std::shared_ptr<IVoConfigService> service);
    void FetchConfigs(VoOnFetchConfigs callback);

private:
    template <class T>
    friend class VoLockedSingleton;
    VoConfigService();

    mutable std::mutex _mutex;
    std::shared_ptr<IVoConfigService> _service;
};
