/*
 * Guards the one registered localization with a mutex that is held only while the pointer is
 * copied or replaced.
 */
#include "engine/config/text/IVoLocalization.h"

#include <mutex>

namespace {
std::mutex gMutex;
std::shared_ptr<const IVoLocalization> gRegistered;
}  // namespace

void IVoLocalization::Register(std::shared_ptr<const IVoLocalization> localization) {
    std::lock_guard lock(gMutex);
    gRegistered = std::move(localization);
}

std::shared_ptr<const IVoLocalization> IVoLocalization::Registered() {
    std::lock_guard lock(gMutex);
    return gRegistered;
}

void IVoLocalization::ResetRegisteredCachedText() {
    // The mutex is free again here, so ResetCachedText may itself call Registered().
    if (std::shared_ptr<const IVoLocalization> localization = Registered()) localization->ResetCachedText();
}
