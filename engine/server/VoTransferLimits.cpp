/*
 * Holds one process-wide set of limits behind a mutex; Current returns a copy, which a later Set
 * does not change.
 */
#include "engine/server/VoTransferLimits.h"

#include <mutex>

namespace {

std::mutex g_mutex;

VoTransferLimits& Stored() {
    static VoTransferLimits limits;
    return limits;
}

}  // namespace

VoTransferLimits VoTransferLimits::Current() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return Stored();
}

void VoTransferLimits::Set(const VoTransferLimits& limits) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Stored() = limits;
}
