#pragma once
// Engine coroutines: C++20 coroutines that a component runs through the
// scheduler of the frame driver, apart from the loop runtime.
//
//     platform::Coroutine Blink(SpriteRenderer& sprite) {
//         sprite.SetEnabled(false);                       // runs inside StartCoroutine
//         co_yield platform::WaitForSeconds{0.5f};        // scaled game seconds
//         sprite.SetEnabled(true);
//         co_yield platform::WaitForSecondsRealtime{1.0f}; // real seconds
//         co_yield platform::NextFrame{};
//     }
//     auto handle = component->StartCoroutine(Blink(*sprite));
//
// A body that captures what it uses must not outlive it: the routine ends when
// its component is disabled or destroyed (FrameDriver.h has the rules).

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

struct NextFrame {};
struct WaitForSeconds {
    float seconds = 0.0f;
};
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
};
// Checked once per frame in the coroutine step, from the frame after the yield.
struct WaitUntil {
    std::function<bool()> done;
};

class Coroutine {
public:
    enum class WaitKind { NextFrame, ScaledUntil, RealUntil, Predicate };

    struct promise_type {
        WaitKind kind = WaitKind::NextFrame;
        double until = 0.0;
        std::function<bool()> predicate;
        int yieldFrame = 0;
        std::exception_ptr error;

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        std::suspend_always yield_value(NextFrame) noexcept;
        std::suspend_always yield_value(std::nullptr_t) noexcept { return yield_value(NextFrame{}); }
        std::suspend_always yield_value(WaitForSeconds wait) noexcept;
        std::suspend_always yield_value(WaitForSecondsRealtime wait) noexcept;
        std::suspend_always yield_value(WaitUntil wait) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() noexcept = default;
    Coroutine(Coroutine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { Reset(); }

    bool IsValid() const noexcept { return static_cast<bool>(_handle); }
    // Hands the frame over to the scheduler.
    Handle Release() noexcept { return std::exchange(_handle, {}); }

private:
    explicit Coroutine(Handle handle) noexcept : _handle(handle) {}
    void Reset() noexcept {
        if (_handle) _handle.destroy();
        _handle = {};
    }

    Handle _handle;
};

// Names a started coroutine or repeat timer; 0 names nothing.
struct CoroutineHandle {
    int id = 0;
    bool IsValid() const noexcept { return id != 0; }
    friend bool operator==(CoroutineHandle, CoroutineHandle) noexcept = default;
};
struct TimerHandle {
    int id = 0;
    bool IsValid() const noexcept { return id != 0; }
    friend bool operator==(TimerHandle, TimerHandle) noexcept = default;
};

}  // namespace platform
