/*
 * Holds the device facts as process-wide values that hosts and tests can replace. Reachability is
 * atomic so that threads can share it, while the memory size is a plain int.
 */
#include "platform/engine/Device.h"

#include <atomic>

namespace platform {

namespace {
int g_systemMemorySize = Device::DefaultSystemMemorySize;
std::atomic<NetworkReachability> g_reachability{NetworkReachability::ReachableViaLocalAreaNetwork};
}  // namespace

const char* NetworkReachabilityName(NetworkReachability reachability) noexcept {
    switch (reachability) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

int Device::GetSystemMemorySize() noexcept { return g_systemMemorySize; }
void Device::SetSystemMemorySize(int megabytes) noexcept { g_systemMemorySize = megabytes < 0 ? 0 : megabytes; }
NetworkReachability Device::GetInternetReachability() noexcept { return g_reachability.load(); }
void Device::SetInternetReachability(NetworkReachability reachability) noexcept { g_reachability.store(reachability); }

void Device::Reset() noexcept {
    g_systemMemorySize = DefaultSystemMemorySize;
    // This default is also written at the definition of g_reachability, so change both together.
    g_reachability.store(NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace platform
