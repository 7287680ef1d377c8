#pragma once
// Facts about the device the headless engine runs on, set by hosts and tests.

namespace platform {

// How the device reaches the internet, as the engine reports it.
enum class NetworkReachability : int {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

const char* NetworkReachabilityName(NetworkReachability reachability) noexcept;

class Device {
public:
    // Total system memory in megabytes.
    static int GetSystemMemorySize() noexcept;
    // Values below 0 are stored as 0.
    static void SetSystemMemorySize(int megabytes) noexcept;

    // A local area network unless a host or test says otherwise. Any thread.
    static NetworkReachability GetInternetReachability() noexcept;
    static void SetInternetReachability(NetworkReachability reachability) noexcept;

    // Back to the defaults.
    static void Reset() noexcept;

    static constexpr int DefaultSystemMemorySize = 4096;
};

}  // namespace platform
