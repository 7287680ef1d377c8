#pragma once
// Drives a config manager from a test that also includes the server layer:
// the config layer's headers declare stand-ins of their own under server
// names, so the two meet only in ConfigManagerDriver.cpp.

#include <memory>
#include <string>

class VoConfigManager;

namespace servertest {

class ConfigManagerDriver {
public:
    ConfigManagerDriver();
    ~ConfigManagerDriver();

    // The application event the manager's schedule fetches on.
    void OnSessionStarted();
    bool IsConfigServiceFetchActive() const;
    bool IsConfigServiceReadyForPromotion() const;
    bool IsConfigReadyForPromotion() const;
    void PromotePendingConfig();
    static std::string StagingFolderName();

private:
    std::unique_ptr<VoConfigManager> _manager;
};

}  // namespace servertest
