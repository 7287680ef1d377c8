#pragma once
// The publisher SDK's game-side manager, as far as the game asks it, over a
// stand-in for the SDK's native layer. Hosts and tests set what the native
// layer answers through HlvNativeStandIn.
//
//   HlvNativeStandIn::SetInternetReachable(false);
//   bool online = hlvManager::checkForInternetConnectionAndAlert(false);  // false

#include <optional>
#include <string>

// What the native layer answers. Any thread.
class HlvNativeStandIn {
public:
    // Reachable until set otherwise.
    static void SetInternetReachable(bool reachable);
    // With a message the native call fails with it (std::runtime_error).
    static void SetFailure(std::optional<std::string> message);
    // How many times the native layer showed its no-connection alert.
    static int AlertsShown();
    static void Reset();
};

class hlvManager {
public:
    // Whether the native layer sees the internet; with showAlert it shows its
    // own alert when it does not. A failure of the native call is thrown.
    static bool checkForInternetConnectionAndAlert(bool showAlert);
};
