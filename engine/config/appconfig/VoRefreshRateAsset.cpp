#include "engine/config/appconfig/VoRefreshRateAsset.h"

#include "engine/core/base/VoDebug.h"

#include <exception>
#include <memory>
#include <string>

bool VoApplyRefreshRate(VoRefreshRateAsset& reference) {
    if (reference.IsNullOrUndefined() || reference.IsNullReference()) return false;
    const std::string guid = *reference.Guid();
    std::shared_ptr<VoRefreshRate> rate;
    std::string reason;
    try {
        rate = reference.Value();
        if (!rate) reason = reference.LoadError().value_or("unknown error");
    } catch (const std::exception& error) {
        reason = error.what();
    }
    if (!rate) {
        VoDebug::LogError("Refresh rate not applied: guid={0} error={1}", guid, reason);
        return false;
    }
    rate->Apply();
    return true;
}
