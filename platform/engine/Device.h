#pragma once
// Facts about the device the headless engine runs on, set by hosts and tests.

namespace platform {

class Device {
public:
    // Total system memory in megabytes.
    static int GetSystemMemorySize() noexcept;
    // Values below 0 are stored as 0.
    static void SetSystemMemorySize(int megabytes) noexcept;

    // Back to the default.
    static void Reset() noexcept;

    static constexpr int DefaultSystemMemorySize = 4096;
};

}  // namespace platform
