#include "platform/native/NativeClock.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

namespace native {

struct NativeTimer::Shared {
    std::mutex mutex;
    std::chrono::milliseconds interval{100};
    std::shared_ptr<const Elapsed> elapsed;
    bool autoReset = true;
    bool enabled = false;
    // Each start or stop makes older schedule entries stale.
    std::uint64_t generation = 0;
};

namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

std::int64_t SystemTicks() {
    const auto sinceEpoch = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    return sinceEpoch.count() + NativeClock::UnixEpochTicks;
}

std::int64_t IntervalTicks(std::chrono::milliseconds interval) {
    return std::max<std::int64_t>(interval.count(), 1) * NativeClock::TicksPerMillisecond;
}

class TimerService {
public:
    static TimerService& Instance() {
        static TimerService instance;
        return instance;
    }

    std::int64_t Now() const {
        return _manual.load(std::memory_order_acquire) ? _manualTicks.load(std::memory_order_acquire) : SystemTicks();
    }

    void SetManual(std::int64_t ticks) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _manualTicks.store(ticks, std::memory_order_release);
            _manual.store(true, std::memory_order_release);
        }
        _wake.notify_all();
    }

    void UseSystemTime() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _manual.store(false, std::memory_order_release);
        }
        _wake.notify_all();
    }

    bool IsManual() const { return _manual.load(std::memory_order_acquire); }

    void Advance(std::chrono::milliseconds span) {
        std::unique_lock<std::mutex> lock(_mutex);
        if (!_manual.load(std::memory_order_acquire)) return;
        const std::int64_t now =
            _manualTicks.load(std::memory_order_acquire) + span.count() * NativeClock::TicksPerMillisecond;
        _manualTicks.store(now, std::memory_order_release);
        _wake.notify_all();
        _idle.wait(lock, [&] { return _firing == 0 && (_entries.empty() || _entries.begin()->first > now); });
    }

    void Schedule(std::int64_t due, const std::shared_ptr<NativeTimer::Shared>& timer, std::uint64_t generation) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (!_thread.joinable()) {
                try {
                    _thread = std::thread([this] { Run(); });
                } catch (const std::system_error& error) {
                    // Too many threads or processes: said which one.
                    throw std::runtime_error(std::string("The native timers' thread could not be started: ") +
                                             error.what());
                }
            }
            _entries.emplace(due, Entry{timer, generation});
        }
        _wake.notify_all();
    }

    ~TimerService() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        if (_thread.joinable()) _thread.join();
    }

private:
    struct Entry {
        std::weak_ptr<NativeTimer::Shared> timer;
        std::uint64_t generation;
    };

    TimerService() = default;

    void Run() {
        std::unique_lock<std::mutex> lock(_mutex);
        while (!_stopping) {
            if (_entries.empty()) {
                _wake.wait(lock);
                continue;
            }
            auto first = _entries.begin();
            const std::int64_t now = Now();
            if (first->first > now) {
                if (_manual.load(std::memory_order_acquire)) {
                    _wake.wait(lock);
                } else {
                    _wake.wait_for(lock, Ticks(first->first - now));
                }
                continue;
            }
            const std::int64_t due = first->first;
            Entry entry = std::move(first->second);
            _entries.erase(first);
            ++_firing;
            lock.unlock();
            Fire(due, entry);
            lock.lock();
            --_firing;
            _idle.notify_all();
        }
    }

    void Fire(std::int64_t due, const Entry& entry) {
        std::shared_ptr<NativeTimer::Shared> timer = entry.timer.lock();
        if (timer == nullptr) return;
        std::shared_ptr<const NativeTimer::Elapsed> elapsed;
        {
            std::lock_guard<std::mutex> lock(timer->mutex);
            if (!timer->enabled || timer->generation != entry.generation) return;
            elapsed = timer->elapsed;
            if (timer->autoReset) {
                Schedule(due + IntervalTicks(timer->interval), timer, entry.generation);
            } else {
                timer->enabled = false;
            }
        }
        if (elapsed != nullptr && *elapsed) (*elapsed)();
    }

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::multimap<std::int64_t, Entry> _entries;
    std::atomic<bool> _manual{false};
    std::atomic<std::int64_t> _manualTicks{0};
    int _firing = 0;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace

std::int64_t NativeClock::UtcNowTicks() { return TimerService::Instance().Now(); }
void NativeClock::SetManual(std::int64_t utcTicks) { TimerService::Instance().SetManual(utcTicks); }
void NativeClock::UseSystemTime() { TimerService::Instance().UseSystemTime(); }
bool NativeClock::IsManual() { return TimerService::Instance().IsManual(); }
void NativeClock::Advance(std::chrono::milliseconds span) { TimerService::Instance().Advance(span); }

NativeTimer::NativeTimer(std::chrono::milliseconds interval, Elapsed elapsed) : _shared(std::make_shared<Shared>()) {
    _shared->interval = interval;
    if (elapsed) _shared->elapsed = std::make_shared<const Elapsed>(std::move(elapsed));
}

NativeTimer::~NativeTimer() { Stop(); }

std::chrono::milliseconds NativeTimer::Interval() const {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    return _shared->interval;
}

void NativeTimer::SetInterval(std::chrono::milliseconds interval) {
    bool restart = false;
    {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        _shared->interval = interval;
        restart = _shared->enabled;
    }
    if (restart) Start();
}

void NativeTimer::SetElapsed(Elapsed elapsed) {
    auto shared = elapsed ? std::make_shared<const Elapsed>(std::move(elapsed)) : nullptr;
    std::lock_guard<std::mutex> lock(_shared->mutex);
    _shared->elapsed = std::move(shared);
}

bool NativeTimer::AutoReset() const {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    return _shared->autoReset;
}

void NativeTimer::SetAutoReset(bool autoReset) {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    _shared->autoReset = autoReset;
}

void NativeTimer::Start() {
    TimerService& service = TimerService::Instance();
    std::lock_guard<std::mutex> lock(_shared->mutex);
    _shared->enabled = true;
    const std::uint64_t generation = ++_shared->generation;
    try {
        service.Schedule(service.Now() + IntervalTicks(_shared->interval), _shared, generation);
    } catch (...) {
        // Nothing will fire: the timer is not running.
        _shared->enabled = false;
        throw;
    }
}

void NativeTimer::Stop() {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    _shared->enabled = false;
    ++_shared->generation;
}

bool NativeTimer::Enabled() const {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    return _shared->enabled;
}

}  // namespace native
