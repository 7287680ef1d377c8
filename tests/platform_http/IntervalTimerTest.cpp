#include "platform/http/IntervalTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

bool WaitFor(const std::atomic<int>& count, int atLeast, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (count.load() < atLeast) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A read time-out is re-armed on every piece of a download: the restarts must
// not pile up on the worker thread until each one's interval has passed.
TEST(IntervalTimerTest, RestartsKeepOneScheduledEventPerTimer) {
    platform::IntervalTimer::StartThread();
    const std::size_t before = platform::IntervalTimer::ScheduledCount();
    {
        platform::IntervalTimer timer(1h);
        for (int i = 0; i < 10000; ++i) {
            timer.Stop();
            timer.Start();
        }
        timer.SetInterval(2h);
        EXPECT_LE(platform::IntervalTimer::ScheduledCount(), before + 1);
    }
    // A stopped timer's entry is dropped when the timer starts again or
    // falls due; a new timer replaces none of another's.
    platform::IntervalTimer other(1h);
    other.Start();
    EXPECT_LE(platform::IntervalTimer::ScheduledCount(), before + 2);
}

TEST(IntervalTimerTest, TheLatestStartIsTheOneThatFires) {
    std::atomic<int> fired{0};
    platform::IntervalTimer timer(20ms, [&fired] { ++fired; });
    // Restarts from several threads at once: whichever start comes last must
    // leave the timer running.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&timer] {
            for (int i = 0; i < 2000; ++i) timer.Start();
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(WaitFor(fired, 2, 5s)) << "fired " << fired.load();
    timer.Stop();
    const int stopped = fired.load();
    std::this_thread::sleep_for(80ms);
    // One event may have been running as the timer stopped.
    EXPECT_LE(fired.load(), stopped + 1);
    timer.Start();
    EXPECT_TRUE(WaitFor(fired, stopped + 2, 5s));
    timer.Stop();
}

}  // namespace
