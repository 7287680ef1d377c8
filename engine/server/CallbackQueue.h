#pragma once
// Carries backend replies from the HTTP worker to the thread that calls
// Process (the main thread, once per frame). Double-buffered so that a
// worker is blocked only for an append and the main thread only for a swap.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Kelmbridge {

class CallbackQueue {
public:
    using OnCallbackFunction = std::function<void()>;
    using LogErrorDelegate = std::function<void(const std::string& message)>;

    static constexpr int32_t pendingMaxSize = 256;

    // Where failing callbacks are reported; writes a line to standard output
    // by default. May be replaced or cleared. Set it before replies flow.
    static LogErrorDelegate errorLogger;

    // Any thread. Throws std::length_error "Maximum pending callback size
    // exceeded" when pendingMaxSize callbacks already wait. `owner` names the
    // callback in failure reports.
    void Queue(OnCallbackFunction callback, std::string owner = {});
    // Any thread; never refuses. Replies of posted requests come this way: a
    // reply is the answer to a call the main thread made, and dropping it
    // would leave that call waiting for ever. Beyond pendingMaxSize they wait
    // in an overflow list, still in arrival order.
    void QueueReply(OnCallbackFunction callback, std::string owner = {});

    // Runs what was queued before the call, in queue order, outside the
    // lock; what the callbacks queue runs at the next Process. A callback
    // that throws is reported through errorLogger and the rest still run.
    void Process();

    // Callbacks waiting for the next Process.
    std::size_t PendingCount() const;

private:
    struct Entry {
        OnCallbackFunction callback;
        std::string owner;
    };

    mutable std::mutex _lock;
    std::vector<Entry> _pending;
    std::vector<Entry> _overflow;
};

}  // namespace Kelmbridge
