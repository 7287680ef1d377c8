#pragma once
// Frame pacing of the headless engine: how many display refreshes a frame
// waits for, the frame rate aimed at and the fixed capture rate. The stand-in
// only keeps the settings for whoever reads them; it renders nothing.

namespace platform {

class FramePacing {
public:
    static constexpr int PlatformDefaultFrameRate = -1;

    // Display refreshes to wait per frame; 0 does not wait.
    static int GetVSyncCount() noexcept;
    static void SetVSyncCount(int count) noexcept;
    // Frames per second aimed at; -1 is the platform's own rate.
    static int GetTargetFrameRate() noexcept;
    static void SetTargetFrameRate(int frameRate) noexcept;
    // Above 0, game time advances by exactly 1/rate per frame; 0 is real time.
    static int GetCaptureFramerate() noexcept;
    static void SetCaptureFramerate(int rate) noexcept;

    // The start-up values: 0 refreshes, the platform's rate, real time.
    static void Reset() noexcept;
};

}  // namespace platform
