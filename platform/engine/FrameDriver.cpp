#include "platform/engine/FrameDriver.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace platform {

namespace {

bool g_running = false;
bool g_quitRequested = false;
bool g_quitDelivered = false;

}  // namespace

// Components that have run OnEnable and not OnDisable.
void FrameDriver::Broadcast(const char* callback, bool needsStart, const std::function<void(Component&)>& call) {
    for (const auto& component : World::SnapshotComponents()) {
        if (component->IsDestroyed() || !component->IsActiveAndEnabled()) continue;
        if (needsStart && !component->HasStarted()) continue;
        World::Invoke(*component, callback, [&] { call(*component); });
    }
}

void FrameDriver::RunFrame(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f)
        throw std::invalid_argument("RunFrame needs a non-negative finite dt, got " + std::to_string(dt));
    if (g_running) throw std::logic_error("RunFrame called from inside a frame");
    g_running = true;
    struct EndFrame {
        ~EndFrame() {
            Time::SetCurrentPhase(FramePhase::None);
            g_running = false;
        }
    } endFrame;

    Time::BeginFrame(dt);
    AsyncOperation::StepPending();
    RunStarts();
    while (Time::TryFixedStep()) {
        Time::SetCurrentPhase(FramePhase::FixedUpdate);
        Broadcast("FixedUpdate", true, [](Component& c) { c.FixedUpdate(); });
    }
    Time::SetCurrentPhase(FramePhase::Update);
    RunStarts();
    Broadcast("Update", true, [](Component& c) { c.Update(); });
    Time::SetCurrentPhase(FramePhase::OnGUI);
    Broadcast("OnGUI", true, [](Component& c) { c.OnGUI(); });
    Time::SetCurrentPhase(FramePhase::LateUpdate);
    Broadcast("LateUpdate", true, [](Component& c) { c.LateUpdate(); });
    World::FlushDestroys();
    Time::SetCurrentPhase(FramePhase::EndOfFrame);
    Broadcast("OnEndOfFrame", false, [](Component& c) { c.OnEndOfFrame(); });
    World::FlushDestroys();
    Time::SetCurrentPhase(FramePhase::None);
    if (g_quitRequested && !g_quitDelivered) SendApplicationQuit();
    Time::SetFrameCount(Time::GetFrameCount() + 1);
}

void FrameDriver::RunStarts() {
    for (const auto& component : World::SnapshotComponents()) {
        // Marked first: a Start that re-enters the driver must not run twice.
        if (component->IsDestroyed() || !component->IsActiveAndEnabled() || component->_started) continue;
        component->_started = true;
        World::Invoke(*component, "Start", [&] { component->Start(); });
    }
}

bool FrameDriver::IsRunningFrame() noexcept { return g_running; }

void FrameDriver::SendApplicationFocus(bool hasFocus) {
    Broadcast("OnApplicationFocus", false, [hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void FrameDriver::SendApplicationPause(bool paused) {
    Broadcast("OnApplicationPause", false, [paused](Component& c) { c.OnApplicationPause(paused); });
}

void FrameDriver::SendApplicationQuit() {
    if (g_quitDelivered) return;
    g_quitDelivered = true;
    Broadcast("OnApplicationQuit", false, [](Component& c) { c.OnApplicationQuit(); });
}

void FrameDriver::RequestQuit() noexcept { g_quitRequested = true; }
bool FrameDriver::IsQuitRequested() noexcept { return g_quitRequested; }

void FrameDriver::ResetQuit() noexcept {
    g_quitRequested = false;
    g_quitDelivered = false;
}

}  // namespace platform
