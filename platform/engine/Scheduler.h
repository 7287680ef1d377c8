#pragma once
// Runs the engine coroutines and repeat timers of components, in the frame
// step after Update (FrameDriver.h fixes the order and the rules). Components
// offer the same calls; this is the place that keeps them. Main thread only.

#include <functional>

#include "platform/engine/Coroutine.h"

namespace platform {

class Component;

class Scheduler {
public:
    // Runs the first segment at once. An empty handle, with the body dropped,
    // when the component is not active and enabled or the routine is empty.
    static CoroutineHandle Start(Component& owner, Coroutine routine);
    static void Stop(CoroutineHandle handle) noexcept;
    static bool IsRunning(CoroutineHandle handle) noexcept;

    // Throws std::invalid_argument for a period that is not positive and finite
    // or a delay that is not finite. An empty handle when the component is not
    // active and enabled.
    static TimerHandle InvokeRepeating(Component& owner, std::function<void()> tick, float delay, float period);
    static void CancelInvoke(TimerHandle handle) noexcept;
    static bool IsInvoking(TimerHandle handle) noexcept;

    static void StopCoroutines(const Component& owner) noexcept;
    static void CancelInvokes(const Component& owner) noexcept;
    static bool IsInvoking(const Component& owner) noexcept;
    // Every coroutine and timer of the component.
    static void StopAll(const Component& owner) noexcept;
    static int CoroutineCount() noexcept;
    static int TimerCount() noexcept;
};

}  // namespace platform
