#include "platform/engine/FrameDriver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/FrameSteps.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace platform {

namespace {

bool g_running = false;
bool g_quitRequested = false;
bool g_quitDelivered = false;
// Set when a component became live; RunStarts walks the components only then.
bool g_startsPending = true;

// The start pass under way. It starts the components that were unstarted
// when it began, in hierarchy order, each if it is live and enabled when its
// turn comes. While its Starts change nothing that is only the ones live and
// enabled at the beginning; before the first change it takes the list of all
// of them (detail::BeforeLifecycleChange), and goes on after its place there.
struct StartPass {
    World::ComponentList components;
    size_t next = 0;
    bool whole = false;                   // components holds every one unstarted at the beginning
    std::vector<const Component*> taken;  // started by this pass while not whole
    void (*takeWhole)(StartPass& pass) = nullptr;
};
StartPass* g_startPass = nullptr;

struct Hook {
    int id = 0;
    std::function<void()> call;
    bool hasOwner = false;
    const Component* owner = nullptr;
    std::weak_ptr<const EngineObject> ownerLife;
    bool removed = false;
};

constexpr size_t kHookPlaces = static_cast<size_t>(FrameHook::EndOfFrame) + 1;

struct Hooks {
    // Heap entries keep their address while a running hook adds more.
    std::array<std::vector<std::unique_ptr<Hook>>, kHookPlaces> places;
    int nextId = 1;
    int running = 0;  // nesting of RunHooks: removal waits for it to end
    bool anyRemoved = false;
};

Hooks& HookState() {
    static Hooks hooks;
    return hooks;
}

bool OwnerAllows(const Hook& hook, FrameHook where) {
    if (!hook.hasOwner) return true;
    if (hook.ownerLife.expired() || hook.owner->IsDestroyed() || !hook.owner->IsActiveAndEnabled()) return false;
    return where == FrameHook::EndOfFrame || hook.owner->HasStarted();
}

constexpr int Callback(World::FrameCallback callback) { return static_cast<int>(callback); }

void CompactHooks() {
    Hooks& hooks = HookState();
    if (hooks.running > 0 || !hooks.anyRemoved) return;
    for (auto& place : hooks.places) std::erase_if(place, [](const auto& hook) { return hook->removed; });
    hooks.anyRemoved = false;
}

}  // namespace

// Components that have run OnEnable and not OnDisable.
template <class Call>
void FrameDriver::Broadcast(const char* callback, bool needsStart, Call call) {
    // The list is held, so callbacks that change the hierarchy leave it intact.
    const auto components = World::SnapshotComponents();
    for (const auto& component : *components) {
        if (component->IsDestroyed() || !component->IsActiveAndEnabled()) continue;
        if (needsStart && !component->HasStarted()) continue;
        World::Invoke(*component, callback, [&] { call(*component); });
    }
}

template <class Call>
void FrameDriver::BroadcastFrame(int which, const char* callback, bool needsStart, Call call) {
    // The lists hold their components, so they stay alive while callbacks change the hierarchy.
    const auto lists = World::SnapshotFrameCallbacks();
    for (const auto& component : lists->Overriding[static_cast<size_t>(which)]) {
        if (component->IsDestroyed() || !component->IsActiveAndEnabled()) continue;
        if (needsStart && !component->HasStarted()) continue;
        World::Invoke(*component, callback, [&] { call(*component); });
    }
}

void FrameDriver::RunHooks(FrameHook where) {
    Hooks& hooks = HookState();
    auto& place = hooks.places[static_cast<size_t>(where)];
    ++hooks.running;
    struct Done {
        ~Done() {
            --HookState().running;
            CompactHooks();
        }
    } done;
    const size_t count = place.size();
    for (size_t i = 0; i < count; ++i) {
        Hook& hook = *place[i];  // by index: a hook may add hooks, which may move the list
        if (hook.removed) continue;
        if (hook.hasOwner && hook.ownerLife.expired()) {
            hook.removed = true;
            hooks.anyRemoved = true;
            continue;
        }
        if (!OwnerAllows(hook, where)) continue;
        try {
            hook.call();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "Exception in frame hook: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "Exception in frame hook\n");
        }
    }
}

int FrameDriver::AddHook(FrameHook where, std::function<void()> hook, const Component* owner) {
    if (!hook) throw std::invalid_argument("AddHook without a hook");
    Hooks& hooks = HookState();
    auto entry = std::make_unique<Hook>();
    entry->id = hooks.nextId++;
    entry->call = std::move(hook);
    if (owner != nullptr) {
        entry->hasOwner = true;
        entry->owner = owner;
        entry->ownerLife = owner->weak_from_this();
    }
    const int id = entry->id;
    hooks.places[static_cast<size_t>(where)].push_back(std::move(entry));
    return id;
}

void FrameDriver::RemoveHook(int id) noexcept {
    Hooks& hooks = HookState();
    for (auto& place : hooks.places)
        for (auto& hook : place)
            if (hook->id == id && !hook->removed) {
                hook->removed = true;
                hooks.anyRemoved = true;
            }
    CompactHooks();
}

void FrameDriver::ResetHooks() noexcept {
    Hooks& hooks = HookState();
    if (hooks.running > 0) {
        for (auto& place : hooks.places)
            for (auto& hook : place) hook->removed = true;
        hooks.anyRemoved = true;
        return;
    }
    for (auto& place : hooks.places) place.clear();
    hooks.anyRemoved = false;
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
        BroadcastFrame(Callback(World::FrameCallback::FixedUpdate), "FixedUpdate", true,
                       [](Component& c) { c.FixedUpdate(); });
        RunHooks(FrameHook::FixedUpdate);
        RunHooks(FrameHook::Physics);
    }
    Time::SetCurrentPhase(FramePhase::Update);
    detail::SampleInput();
    detail::DeliverPointerEvents();
    detail::DeliverPointerPresses();
    RunStarts();
    BroadcastFrame(Callback(World::FrameCallback::Update), "Update", true, [](Component& c) { c.Update(); });
    RunHooks(FrameHook::Update);
    detail::StepCoroutines();
    detail::StepTimers();
    detail::StepAnimators();
    RunHooks(FrameHook::Animation);
    RunHooks(FrameHook::Audio);
    Time::SetCurrentPhase(FramePhase::OnGUI);
    BroadcastFrame(Callback(World::FrameCallback::OnGUI), "OnGUI", true, [](Component& c) { c.OnGUI(); });
    RunHooks(FrameHook::OnGUI);
    Time::SetCurrentPhase(FramePhase::LateUpdate);
    BroadcastFrame(Callback(World::FrameCallback::LateUpdate), "LateUpdate", true,
                   [](Component& c) { c.LateUpdate(); });
    RunHooks(FrameHook::LateUpdate);
    detail::Render();
    World::FlushDestroys();
    Time::SetCurrentPhase(FramePhase::EndOfFrame);
    BroadcastFrame(Callback(World::FrameCallback::OnEndOfFrame), "OnEndOfFrame", false,
                   [](Component& c) { c.OnEndOfFrame(); });
    RunHooks(FrameHook::EndOfFrame);
    World::FlushDestroys();
    Time::SetCurrentPhase(FramePhase::None);
    if (g_quitRequested && !g_quitDelivered) SendApplicationQuit();
    Time::SetFrameCount(Time::GetFrameCount() + 1);
}

void FrameDriver::RunFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) RunFrame(dt);
}

bool FrameDriver::RunUntil(const std::function<bool()>& done, int maxFrames, float dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        RunFrame(dt);
    }
    return done();
}

void FrameDriver::NoteStartPending() noexcept { g_startsPending = true; }

void FrameDriver::RunStarts() {
    // The frame's lists follow the hierarchy from here, and references to
    // components that left it go here, as they did with a snapshot per walk.
    World::SnapshotFrameCallbacks();
    // Components that become live meanwhile set the flag again.
    if (!g_startsPending) return;
    g_startsPending = false;
    // Held, so Starts that change the hierarchy leave it intact.
    StartPass pass;
    pass.components = World::CollectStartable();
    pass.takeWhole = [](StartPass& open) {
        const Component* current = open.next > 0 ? open.components[open.next - 1].get() : nullptr;
        std::sort(open.taken.begin(), open.taken.end());
        World::ComponentList all = World::CollectUnstarted(open.taken);
        size_t next = 0;
        if (current != nullptr) {
            auto it = std::find_if(all.begin(), all.end(), [current](const auto& c) { return c.get() == current; });
            next = it == all.end() ? all.size() : static_cast<size_t>(it - all.begin()) + 1;
        }
        open.components = std::move(all);
        open.next = next;
        open.whole = true;
        open.taken.clear();
    };
    StartPass* const outer = g_startPass;
    g_startPass = &pass;
    struct EndPass {
        StartPass* outer;
        ~EndPass() { g_startPass = outer; }
    } endPass{outer};
    while (pass.next < pass.components.size()) {
        // A copy: the pass's list may be replaced during the Start.
        const std::shared_ptr<Component> component = pass.components[pass.next++];
        // Marked first: a Start that re-enters the driver must not run twice.
        if (component->IsDestroyed() || !component->IsActiveAndEnabled() || component->_started) continue;
        component->_started = true;
        if (!pass.whole) pass.taken.push_back(component.get());
        World::Invoke(*component, "Start", [&] { component->Start(); });
    }
}

void detail::BeforeLifecycleChange() {
    StartPass* pass = g_startPass;
    if (pass != nullptr && !pass->whole) pass->takeWhole(*pass);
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
