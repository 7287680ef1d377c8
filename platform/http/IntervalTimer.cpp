#include "platform/http/IntervalTimer.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace platform {

using Clock = std::chrono::steady_clock;

struct IntervalTimer::Shared {
    std::mutex mutex;
    std::chrono::milliseconds interval{0};
    std::shared_ptr<const Elapsed> elapsed;
    bool enabled = false;
    // Each start or stop makes the older schedule entries stale.
    std::uint64_t generation = 0;
};

namespace {

class TimerThread {
public:
    static TimerThread& Instance() {
        static TimerThread instance;
        return instance;
    }

    // Called under the timer's own lock, so that its latest schedule is the
    // one kept: the entry it replaces is dropped, or a timer restarted faster
    // than its interval would leave one entry per start until each fell due.
    void Schedule(Clock::time_point due, const std::shared_ptr<IntervalTimer::Shared>& timer,
                  std::uint64_t generation) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            const IntervalTimer::Shared* key = timer.get();
            auto scheduled = _scheduled.find(key);
            if (scheduled != _scheduled.end()) {
                _entries.erase(scheduled->second);
                scheduled->second = _entries.emplace(due, Entry{timer, key, generation});
            } else {
                _scheduled.emplace(key, _entries.emplace(due, Entry{timer, key, generation}));
            }
        }
        _wake.notify_one();
    }

    std::size_t ScheduledCount() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _entries.size();
    }

    ~TimerThread() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stopping = true;
        }
        _wake.notify_one();
        _thread.join();
    }

private:
    struct Entry {
        std::weak_ptr<IntervalTimer::Shared> timer;
        const IntervalTimer::Shared* key;
        std::uint64_t generation;
    };
    using Entries = std::multimap<Clock::time_point, Entry>;

    TimerThread() try : _thread([this] { Run(); }) {
    } catch (const std::system_error& error) {
        // Too many threads or processes: said which one.
        throw std::runtime_error(std::string("The HTTP requests' timer thread could not be started: ") + error.what());
    }

    void Run() {
        std::unique_lock<std::mutex> lock(_mutex);
        while (!_stopping) {
            if (_entries.empty()) {
                _wake.wait(lock);
                continue;
            }
            auto first = _entries.begin();
            // A copy: a restart may drop the entry while this waits.
            const Clock::time_point due = first->first;
            if (Clock::now() < due) {
                _wake.wait_until(lock, due);
                continue;
            }
            Entry entry = std::move(first->second);
            _scheduled.erase(entry.key);
            _entries.erase(first);
            lock.unlock();
            Fire(entry);
            lock.lock();
        }
    }

    void Fire(const Entry& entry) {
        std::shared_ptr<IntervalTimer::Shared> timer = entry.timer.lock();
        if (timer == nullptr) return;
        std::shared_ptr<const IntervalTimer::Elapsed> elapsed;
        {
            std::lock_guard<std::mutex> lock(timer->mutex);
            if (!timer->enabled || timer->generation != entry.generation) return;
            elapsed = timer->elapsed;
            Schedule(Clock::now() + std::max(timer->interval, std::chrono::milliseconds(1)), timer, entry.generation);
        }
        if (elapsed != nullptr && *elapsed) (*elapsed)();
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    Entries _entries;
    // Each timer's one entry in _entries.
    std::unordered_map<const IntervalTimer::Shared*, Entries::iterator> _scheduled;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace

IntervalTimer::IntervalTimer(std::chrono::milliseconds interval, Elapsed elapsed)
    : _shared(std::make_shared<Shared>()) {
    _shared->interval = interval;
    if (elapsed) _shared->elapsed = std::make_shared<const Elapsed>(std::move(elapsed));
}

IntervalTimer::~IntervalTimer() { Stop(); }

std::chrono::milliseconds IntervalTimer::Interval() const {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    return _shared->interval;
}

void IntervalTimer::SetInterval(std::chrono::milliseconds interval) {
    bool restart = false;
    {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        _shared->interval = interval;
        restart = _shared->enabled;
    }
    if (restart) Start();
}

void IntervalTimer::SetElapsed(Elapsed elapsed) {
    auto shared = elapsed ? std::make_shared<const Elapsed>(std::move(elapsed)) : nullptr;
    std::lock_guard<std::mutex> lock(_shared->mutex);
    _shared->elapsed = std::move(shared);
}

void IntervalTimer::Start() {
    TimerThread& thread = TimerThread::Instance();
    std::lock_guard<std::mutex> lock(_shared->mutex);
    _shared->enabled = true;
    const std::uint64_t generation = ++_shared->generation;
    thread.Schedule(Clock::now() + std::max(_shared->interval, std::chrono::milliseconds(1)), _shared, generation);
}

void IntervalTimer::Stop() {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    _shared->enabled = false;
    ++_shared->generation;
}

void IntervalTimer::StartThread() { TimerThread::Instance(); }

std::size_t IntervalTimer::ScheduledCount() { return TimerThread::Instance().ScheduledCount(); }

bool IntervalTimer::Enabled() const {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    return _shared->enabled;
}

}  // namespace platform
