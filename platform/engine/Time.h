#pragma once
// The engine's frame clock, advanced by the frame driver and set by tests.

namespace platform {

class Time {
public:
    // Frames completed since start.
    static int GetFrameCount() noexcept;
    static void SetFrameCount(int frameCount) noexcept;
};

}  // namespace platform
