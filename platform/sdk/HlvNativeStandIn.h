#pragma once
// The older test controls of the internet check, kept for the download
// tests; they script the native stand-in (platform/native/NativeLayer.h),
// which new tests drive directly.
//
//   HlvNativeStandIn::SetInternetReachable(false);
//   bool online = hlvManager::checkForInternetConnectionAndAlert(false);  // false

#include <optional>
#include <string>

class HlvNativeStandIn {
public:
    // Reachable until set otherwise.
    static void SetInternetReachable(bool reachable);
    // With a message every internet check fails with it (std::runtime_error);
    // none clears the native script.
    static void SetFailure(std::optional<std::string> message);
    // How many times the native layer showed its no-connection alert.
    static int AlertsShown();
    // The whole native stand-in back to its start.
    static void Reset();
};
