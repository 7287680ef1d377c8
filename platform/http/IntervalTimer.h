#pragma once
// A timer whose elapsed event is raised on a shared worker thread after its
// interval, and again after each further interval until it is stopped.
// Stopping does not wait for an event that is already running, so the event
// must check under its own lock whether it still matters.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

class IntervalTimer {
public:
    using Elapsed = std::function<void()>;

    explicit IntervalTimer(std::chrono::milliseconds interval, Elapsed elapsed = {});
    virtual ~IntervalTimer();
    IntervalTimer(const IntervalTimer&) = delete;
    IntervalTimer& operator=(const IntervalTimer&) = delete;

    std::chrono::milliseconds Interval() const;
    // A running timer counts the new interval from now.
    void SetInterval(std::chrono::milliseconds interval);
    void SetElapsed(Elapsed elapsed);
    void Start();
    void Stop();
    bool Enabled() const;

    // Starts the shared worker thread now if it is not running yet. Whatever
    // is created after it is torn down before it at the process's end: an
    // object whose own threads start timers calls this first.
    static void StartThread();
    // Events the worker thread holds scheduled: at most one per timer.
    static std::size_t ScheduledCount();

    struct Shared;

private:
    std::shared_ptr<Shared> _shared;
};

}  // namespace platform
