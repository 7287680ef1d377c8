#pragma once
// The clock of the frame's animators step (FrameDriver step 7): graphs,
// timeline players and state-machine animators take the frame's delta from
// it. In zero-length mode every animation takes ZeroLengthStep seconds a
// frame, so any clip, timeline or animator state shorter than that ends in
// the frame it runs in; the game clock itself is untouched. A paused clock
// (time scale 0) still gives animations in scaled time no delta.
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
};

}  // namespace platform
