/*
 * Forwards the driver's calls to a config manager it owns and passes the staging folder constant
 * on as a string.
 */
#include "ConfigManagerDriver.h"

#include "engine/config/manager/VoConfigManager.h"

namespace servertest {

ConfigManagerDriver::ConfigManagerDriver() : _manager(std::make_unique<VoConfigManager>()) {}
// Defined here, where the manager's type is complete; unique_ptr cannot delete a type that is only
// declared, as it is in the header.
ConfigManagerDriver::~ConfigManagerDriver() = default;

void ConfigManagerDriver::OnSessionStarted() { _manager->OnSessionStarted(); }
bool ConfigManagerDriver::IsConfigServiceFetchActive() const { return _manager->IsConfigServiceFetchActive(); }
bool ConfigManagerDriver::IsConfigServiceReadyForPromotion() const {
    return _manager->IsConfigServiceReadyForPromotion();
}
bool ConfigManagerDriver::IsConfigReadyForPromotion() const { return _manager->IsConfigReadyForPromotion(); }
void ConfigManagerDriver::PromotePendingConfig() { _manager->PromotePendingConfig(); }
std::string ConfigManagerDriver::StagingFolderName() { return VoConfigManager::ConfigServiceStagingFolderName; }

}  // namespace servertest
