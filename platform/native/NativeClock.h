#pragma once
// The clock and interval timer of the native stand-in. Time is the system's
// UTC time until a test sets it by hand; from then on it moves only through
// SetManual and Advance, and timers fall due against it. Elapsed events run
// on the timer's worker thread, never on the caller's.
//
//   native::NativeClock::SetManual(startTicks);
//   native::NativeTimer timer(std::chrono::milliseconds(2000), [&] { fired = true; });
//   timer.SetAutoReset(false);
//   timer.Start();
//   native::NativeClock::Advance(std::chrono::milliseconds(2000));  // returns after the event ran
//   native::NativeClock::UseSystemTime();
//
// Times are 100 ns ticks from 0001-01-01 UTC, the engine's date-time ticks.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace native {

class NativeClock {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10000;
    static constexpr std::int64_t UnixEpochTicks = 621355968000000000;

    static std::int64_t UtcNowTicks();
    // Stops the clock at the time given.
    static void SetManual(std::int64_t utcTicks);
    static void UseSystemTime();
    static bool IsManual();
    // Moves the manual clock forward and returns once every timer that fell
    // due meanwhile has run its elapsed event. Never from an elapsed event.
    static void Advance(std::chrono::milliseconds span);
};

class NativeTimer {
public:
    using Elapsed = std::function<void()>;

    explicit NativeTimer(std::chrono::milliseconds interval = std::chrono::milliseconds(100), Elapsed elapsed = {});
    // Stops the timer; an elapsed event already running is not waited for.
    virtual ~NativeTimer();
    NativeTimer(const NativeTimer&) = delete;
    NativeTimer& operator=(const NativeTimer&) = delete;

    std::chrono::milliseconds Interval() const;
    // A running timer counts the new interval from now.
    void SetInterval(std::chrono::milliseconds interval);
    void SetElapsed(Elapsed elapsed);
    // On by default: the event comes again after each interval until stopped.
    bool AutoReset() const;
    void SetAutoReset(bool autoReset);
    void Start();
    void Stop();
    bool Enabled() const;

    struct Shared;

private:
    std::shared_ptr<Shared> _shared;
};

}  // namespace native
