/*
 * Holds one process-wide clock as a set of atomics and derives the scaled, unscaled and fixed-step
 * readings from it. A frame starts with BeginFrame, which sets the deltas and adds them to the
 * running totals; TryFixedStep then moves the fixed time towards the scaled time, one step per
 * call. The phase decides what the general getters return: in FixedUpdate they are redirected to
 * the fixed values.
 */
#include "platform/engine/Time.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

// Atomics so that worker threads may read the clock; only the main thread writes it.
struct Clock {
    std::atomic<int> frameCount{0};
    std::atomic<double> time{0.0};
    std::atomic<double> unscaledTime{0.0};
    std::atomic<float> deltaTime{0.0f};
    std::atomic<float> unscaledDeltaTime{0.0f};
    std::atomic<double> fixedTime{0.0};
    std::atomic<double> fixedUnscaledTime{0.0};
    std::atomic<float> fixedDeltaTime{Time::DefaultFixedDeltaTime};
    std::atomic<float> timeScale{1.0f};
    std::atomic<float> maximumDeltaTime{Time::DefaultMaximumDeltaTime};
    std::atomic<double> realtime{0.0};
    std::atomic<FramePhase> phase{FramePhase::None};
};

// Loads are relaxed, so a worker gets each value whole, but two values read one after the other
// may belong to different frames.
Clock g_clock;

// Sums of decimal steps drift by a few ulps; without slack a frame of exactly
// one fixed step would sometimes take none.
constexpr double kFixedStepSlack = 1e-9;

bool InFixed() noexcept { return g_clock.phase.load(std::memory_order_relaxed) == FramePhase::FixedUpdate; }

void RequirePositive(float value, const char* what) {
    // NaN compares false with everything, so the range test alone would let it through; the finite
    // test catches it.
    if (!std::isfinite(value) || value <= 0.0f)
        throw std::invalid_argument(std::string(what) + " must be positive and finite, got " + std::to_string(value));
}

}  // namespace

int Time::GetFrameCount() noexcept { return g_clock.frameCount.load(std::memory_order_relaxed); }
// BeginFrame leaves the count alone, so the code that runs the frames has to advance it here.
void Time::SetFrameCount(int frameCount) noexcept { g_clock.frameCount.store(frameCount, std::memory_order_relaxed); }

double Time::GetTime() noexcept { return InFixed() ? GetFixedTime() : g_clock.time.load(std::memory_order_relaxed); }
double Time::GetUnscaledTime() noexcept {
    return InFixed() ? GetFixedUnscaledTime() : g_clock.unscaledTime.load(std::memory_order_relaxed);
}
float Time::GetDeltaTime() noexcept {
    return InFixed() ? GetFixedDeltaTime() : g_clock.deltaTime.load(std::memory_order_relaxed);
}
float Time::GetUnscaledDeltaTime() noexcept {
    return InFixed() ? GetFixedUnscaledDeltaTime() : g_clock.unscaledDeltaTime.load(std::memory_order_relaxed);
}

double Time::GetFixedTime() noexcept { return g_clock.fixedTime.load(std::memory_order_relaxed); }
double Time::GetFixedUnscaledTime() noexcept { return g_clock.fixedUnscaledTime.load(std::memory_order_relaxed); }
float Time::GetFixedDeltaTime() noexcept { return g_clock.fixedDeltaTime.load(std::memory_order_relaxed); }
float Time::GetFixedUnscaledDeltaTime() noexcept {
    const float scale = GetTimeScale();
    // With the clock stopped no fixed step runs; report the step itself rather than infinity.
    return scale > 0.0f ? GetFixedDeltaTime() / scale : GetFixedDeltaTime();
}
void Time::SetFixedDeltaTime(float seconds) {
    RequirePositive(seconds, "fixedDeltaTime");
    g_clock.fixedDeltaTime.store(seconds, std::memory_order_relaxed);
}

float Time::GetTimeScale() noexcept { return g_clock.timeScale.load(std::memory_order_relaxed); }
void Time::SetTimeScale(float scale) {
    // Zero is accepted and stops the scaled clock, while the unscaled time keeps running.
    if (!std::isfinite(scale) || scale < 0.0f)
        throw std::invalid_argument("timeScale must be non-negative and finite, got " + std::to_string(scale));
    // The delta of the current frame was computed with the old scale and stays as it is until the
    // next BeginFrame or SetDeltaTime.
    g_clock.timeScale.store(scale, std::memory_order_relaxed);
}

float Time::GetMaximumDeltaTime() noexcept { return g_clock.maximumDeltaTime.load(std::memory_order_relaxed); }
void Time::SetMaximumDeltaTime(float seconds) {
    RequirePositive(seconds, "maximumDeltaTime");
    g_clock.maximumDeltaTime.store(seconds, std::memory_order_relaxed);
}

double Time::GetRealtimeSinceStartup() noexcept { return g_clock.realtime.load(std::memory_order_relaxed); }
void Time::SetRealtimeSinceStartup(double seconds) noexcept {
    g_clock.realtime.store(seconds, std::memory_order_relaxed);
}

void Time::SetDeltaTime(float unscaledSeconds) {
    if (!std::isfinite(unscaledSeconds) || unscaledSeconds < 0.0f)
        throw std::invalid_argument("deltaTime must be non-negative and finite, got " +
                                    std::to_string(unscaledSeconds));
    // Only the two deltas change; the running totals stay where they are.
    g_clock.unscaledDeltaTime.store(unscaledSeconds, std::memory_order_relaxed);
    g_clock.deltaTime.store(unscaledSeconds * GetTimeScale(), std::memory_order_relaxed);
}

FramePhase Time::GetCurrentPhase() noexcept { return g_clock.phase.load(std::memory_order_relaxed); }
void Time::SetCurrentPhase(FramePhase phase) noexcept { g_clock.phase.store(phase, std::memory_order_relaxed); }

void Time::Reset() noexcept {
    g_clock.frameCount = 0;
    g_clock.time = 0.0;
    g_clock.unscaledTime = 0.0;
    g_clock.deltaTime = 0.0f;
    g_clock.unscaledDeltaTime = 0.0f;
    g_clock.fixedTime = 0.0;
    g_clock.fixedUnscaledTime = 0.0;
    g_clock.fixedDeltaTime = DefaultFixedDeltaTime;
    g_clock.timeScale = 1.0f;
    g_clock.maximumDeltaTime = DefaultMaximumDeltaTime;
    g_clock.realtime = 0.0;
    g_clock.phase = FramePhase::None;
}

void Time::BeginFrame(float dt) noexcept {
    // The driver has checked dt. Only the scaled clock is capped: real time goes on.
    g_clock.unscaledDeltaTime.store(dt, std::memory_order_relaxed);
    // With dt 1.0, a maximum of 0.25 and a scale of 2, the scaled delta is 0.5 while the unscaled
    // one stays 1.0.
    g_clock.deltaTime.store(std::min(dt, GetMaximumDeltaTime()) * GetTimeScale(), std::memory_order_relaxed);
    // A load followed by a store is not an atomic increment; it loses nothing only because a
    // single thread writes.
    auto add = [](std::atomic<double>& target, double amount) {
        target.store(target.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
    };
    add(g_clock.unscaledTime, dt);
    add(g_clock.realtime, dt);
    // Reads the field and not GetDeltaTime, whose answer depends on the phase. It must follow the
    // store above, or the previous frame's delta would be added.
    add(g_clock.time, g_clock.deltaTime.load(std::memory_order_relaxed));
}

// Takes at most one step, so the caller repeats it until it returns false. With a time of 0.05 and
// a step of 0.02 it succeeds twice, reaching 0.04, then refuses 0.06; the remaining 0.01 counts
// towards the next frame.
bool Time::TryFixedStep() noexcept {
    const double step = GetFixedDeltaTime();
    const double fixedTime = GetFixedTime();
    // The frame time is read directly because GetTime returns the fixed time during FixedUpdate,
    // and the fixed time plus a step would then look too late.
    if (fixedTime + step > g_clock.time.load(std::memory_order_relaxed) + kFixedStepSlack) return false;
    g_clock.fixedTime.store(fixedTime + step, std::memory_order_relaxed);
    // The real length of a step is taken at the current scale, so steps made before a scale change
    // keep their old length in the total.
    g_clock.fixedUnscaledTime.store(GetFixedUnscaledTime() + GetFixedUnscaledDeltaTime(), std::memory_order_relaxed);
    return true;
}

}  // namespace platform
