#include "platform/sdk/hlvManager.h"

#include <mutex>
#include <stdexcept>

namespace {

struct NativeState {
    std::mutex mutex;
    bool reachable = true;
    std::optional<std::string> failure;
    int alertsShown = 0;
};

NativeState& Native() {
    static NativeState state;
    return state;
}

}  // namespace

void HlvNativeStandIn::SetInternetReachable(bool reachable) {
    std::lock_guard<std::mutex> lock(Native().mutex);
    Native().reachable = reachable;
}

void HlvNativeStandIn::SetFailure(std::optional<std::string> message) {
    std::lock_guard<std::mutex> lock(Native().mutex);
    Native().failure = std::move(message);
}

int HlvNativeStandIn::AlertsShown() {
    std::lock_guard<std::mutex> lock(Native().mutex);
    return Native().alertsShown;
}

void HlvNativeStandIn::Reset() {
    std::lock_guard<std::mutex> lock(Native().mutex);
    Native().reachable = true;
    Native().failure.reset();
    Native().alertsShown = 0;
}

bool hlvManager::checkForInternetConnectionAndAlert(bool showAlert) {
    std::lock_guard<std::mutex> lock(Native().mutex);
    if (Native().failure) throw std::runtime_error(*Native().failure);
    if (!Native().reachable && showAlert) ++Native().alertsShown;
    return Native().reachable;
}
