#pragma once
// The clock of the frame's animators step (FrameDriver step 7): graphs,
// timeline players and state-machine animators take the frame's delta from
// it. In zero-length mode every animation takes ZeroLengthStep seconds a
// frame, so any clip, timeline or animator state shorter than that ends in
// the frame it runs in; the game clock itself is untouched. A paused clock
// (time scale 0) still gives animations in scaled time no delta.
//
// Tweens and looks timed by the game code read the clock's times instead of
// the game clock's: in normal mode they are the game clock's; in zero-length
// mode they move ZeroLengthStep when a frame begins (scaled time only while
// the time scale is above 0), so a tween started in a frame has ended by the
// next.
//
//     const double start = AnimationClock::GetTime();
//     ...
//     done = AnimationClock::GetTime() - start >= seconds;
// Main thread only.

namespace platform {

class AnimationClock {
public:
    static constexpr float ZeroLengthStep = 3600.0f;

    static void SetZeroLength(bool zeroLength) noexcept;
    static bool IsZeroLength() noexcept;
    // The deltas the animators step hands on for a frame of these deltas.
    static float ScaledDelta(float scaledDt) noexcept;
    static float UnscaledDelta(float unscaledDt) noexcept;
    // The frame's deltas as animations take them (the ones above for the
    // clock's current frame).
    static float GetDeltaTime() noexcept;
    static float GetUnscaledDeltaTime() noexcept;
    // Seconds of animation time, scaled and unscaled: Time's in normal mode;
    // in zero-length mode the game clock's time when the mode was set plus
    // the steps of the frames begun since, the same all through a frame.
    static double GetTime() noexcept;
    static double GetUnscaledTime() noexcept;
    // The game-time wait of an animation of these seconds: the seconds
    // themselves, 0 in zero-length mode.
    static float GameSeconds(float animationSeconds) noexcept;
};

}  // namespace platform
