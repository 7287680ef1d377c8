#pragma once
// The engine's frame clock, advanced by the frame driver and set by tests.
// Scaled values are the unscaled ones times the time scale. While the
// FixedUpdate phase runs, the delta and time read the fixed step instead of
// the frame, as the callbacks of that phase expect.

namespace platform {

// The part of a frame the driver is running; None between frames.
enum class FramePhase { None, FixedUpdate, Update, OnGUI, LateUpdate, EndOfFrame };

class Time {
public:
    // Frames completed since start.
    static int GetFrameCount() noexcept;
    static void SetFrameCount(int frameCount) noexcept;

    // Scaled seconds since start (the fixed time during FixedUpdate).
    static double GetTime() noexcept;
    // Real seconds since start (the unscaled fixed time during FixedUpdate).
    static double GetUnscaledTime() noexcept;
    // Scaled seconds of the current frame (the fixed step during FixedUpdate).
    static float GetDeltaTime() noexcept;
    // Real seconds of the current frame (the unscaled fixed step during FixedUpdate).
    static float GetUnscaledDeltaTime() noexcept;

    // Scaled time reached by the fixed steps.
    static double GetFixedTime() noexcept;
    static double GetFixedUnscaledTime() noexcept;
    static float GetFixedDeltaTime() noexcept;
    // The fixed step in real seconds (fixed step / time scale).
    static float GetFixedUnscaledDeltaTime() noexcept;
    // Throws std::invalid_argument unless positive and finite.
    static void SetFixedDeltaTime(float seconds);

    static float GetTimeScale() noexcept;
    // Throws std::invalid_argument unless non-negative and finite.
    static void SetTimeScale(float scale);

    // Longest frame the scaled clock accepts; caps the fixed steps a slow frame catches up.
    static float GetMaximumDeltaTime() noexcept;
    // Throws std::invalid_argument unless positive and finite.
    static void SetMaximumDeltaTime(float seconds);

    // Real seconds since start, advanced by every frame.
    static double GetRealtimeSinceStartup() noexcept;
    static void SetRealtimeSinceStartup(double seconds) noexcept;

    // Sets the current frame's deltas without running a frame, for code stepped
    // outside the driver; unlike a frame, the maximum delta does not cap it.
    static void SetDeltaTime(float unscaledSeconds);

    static FramePhase GetCurrentPhase() noexcept;
    static bool InFixedTimeStep() noexcept { return GetCurrentPhase() == FramePhase::FixedUpdate; }

    // Back to the start: frame 0, time 0, scale 1, fixed step 0.02.
    static void Reset() noexcept;

    static constexpr float DefaultFixedDeltaTime = 0.02f;
    static constexpr float DefaultMaximumDeltaTime = 1.0f / 3.0f;

private:
    friend class FrameDriver;
    // Advances the frame clock by dt real seconds.
    static void BeginFrame(float dt) noexcept;
    // Takes one fixed step when the fixed time may catch up with the frame time.
    static bool TryFixedStep() noexcept;
    static void SetCurrentPhase(FramePhase phase) noexcept;
};

}  // namespace platform
