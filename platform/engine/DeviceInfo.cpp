/*
 * Keeps one process-wide settings record behind a mutex. Configure replaces it whole, so fields
 * the caller left alone return to their defaults.
 */
#include "platform/engine/DeviceInfo.h"

#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;

DeviceInfoSettings& Settings() {
    static DeviceInfoSettings settings;
    return settings;
}

}  // namespace

void DeviceInfo::Configure(const DeviceInfoSettings& settings) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Settings() = settings;
}

DeviceInfoSettings DeviceInfo::Get() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return Settings();
}

}  // namespace platform
