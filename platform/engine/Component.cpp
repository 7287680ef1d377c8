/*
 * Passes a component's coroutine and timer calls to the static Scheduler, naming itself as owner
 * where one is needed, and tells World when its enabled flag changes.
 */
#include "platform/engine/Component.h"

#include "platform/engine/FrameSteps.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/World.h"

namespace platform {

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    // Runs while the flag still has its old value, and only for a component whose object is in a
    // scene.
    if (_sceneObject != nullptr && _sceneObject->GetScene() != nullptr) detail::BeforeLifecycleChange();
    _enabled = enabled;
    // World gets no flag argument, so the new value must be stored before this call.
    World::RefreshComponent(*this);
}

CoroutineHandle Component::StartCoroutine(Coroutine routine) { return Scheduler::Start(*this, std::move(routine)); }
void Component::StopCoroutine(CoroutineHandle handle) noexcept { Scheduler::Stop(handle); }
void Component::StopAllCoroutines() noexcept { Scheduler::StopCoroutines(*this); }

TimerHandle Component::InvokeRepeating(std::function<void()> tick, float delay, float period) {
    return Scheduler::InvokeRepeating(*this, std::move(tick), delay, period);
}
void Component::CancelInvoke(TimerHandle handle) noexcept { Scheduler::CancelInvoke(handle); }
void Component::CancelInvoke() noexcept { Scheduler::CancelInvokes(*this); }
bool Component::IsInvoking() const noexcept { return Scheduler::IsInvoking(*this); }

}  // namespace platform
