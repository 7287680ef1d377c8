/*
 * Pointer events reach handler components at once through Send, or through a queue that
 * DeliverPointerEvents empties, oldest first, into Send. Send checks the target, climbs from it
 * through its parents and stops at the first object with a component for the kind. Enabled event
 * systems register in the same static state as the queue, but dispatch does not consult them;
 * IsDrag reads the threshold of the last one.
 */
#include "platform/engine/EventSystem.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/engine/FrameSteps.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

namespace platform {

namespace {

struct Queued {
    // Weak, so a waiting event does not keep its target alive.
    std::weak_ptr<SceneObject> target;
    PointerEventKind kind;
    PointerEventData data;
};

struct EventState {
    std::vector<EventSystem*> systems;  // live, in enabling order
    std::deque<Queued> queue;
};

// Built on the first call, so it is ready whatever order other static objects are initialised in.
EventState& State() {
    static EventState state;
    return state;
}

// Runs the handler of the kind on the component; false when it has none.
bool Deliver(Component& component, PointerEventKind kind, const PointerEventData& data) {
    switch (kind) {
        case PointerEventKind::Click:
            // The comma operator runs the void handler, then yields true as the result.
            if (auto* h = dynamic_cast<IPointerClickHandler*>(&component)) return h->OnPointerClick(data), true;
            return false;
        case PointerEventKind::Down:
            if (auto* h = dynamic_cast<IPointerDownHandler*>(&component)) return h->OnPointerDown(data), true;
            return false;
        case PointerEventKind::Up:
            if (auto* h = dynamic_cast<IPointerUpHandler*>(&component)) return h->OnPointerUp(data), true;
            return false;
        case PointerEventKind::Enter:
            if (auto* h = dynamic_cast<IPointerEnterHandler*>(&component)) return h->OnPointerEnter(data), true;
            return false;
        case PointerEventKind::Exit:
            if (auto* h = dynamic_cast<IPointerExitHandler*>(&component)) return h->OnPointerExit(data), true;
            return false;
    }
    return false;
}

// Must accept the same kinds as Deliver: Send picks components with this test and ignores what
// Deliver returns.
bool Handles(const Component& component, PointerEventKind kind) {
    switch (kind) {
        case PointerEventKind::Click: return dynamic_cast<const IPointerClickHandler*>(&component) != nullptr;
        case PointerEventKind::Down: return dynamic_cast<const IPointerDownHandler*>(&component) != nullptr;
        case PointerEventKind::Up: return dynamic_cast<const IPointerUpHandler*>(&component) != nullptr;
        case PointerEventKind::Enter: return dynamic_cast<const IPointerEnterHandler*>(&component) != nullptr;
        case PointerEventKind::Exit: return dynamic_cast<const IPointerExitHandler*>(&component) != nullptr;
    }
    return false;
}

const char* KindName(PointerEventKind kind) {
    switch (kind) {
        case PointerEventKind::Click: return "OnPointerClick";
        case PointerEventKind::Down: return "OnPointerDown";
        case PointerEventKind::Up: return "OnPointerUp";
        case PointerEventKind::Enter: return "OnPointerEnter";
        case PointerEventKind::Exit: return "OnPointerExit";
    }
    return "OnPointer";
}

}  // namespace

// Erasing an absent pointer does nothing, so this works after OnDisable and also when the system
// is destroyed while still listed.
EventSystem::~EventSystem() { std::erase(State().systems, this); }

void EventSystem::OnEnable() { State().systems.push_back(this); }
void EventSystem::OnDisable() { std::erase(State().systems, this); }

// With A enabled before B, B is current; disabling B makes A current again.
EventSystem* EventSystem::GetCurrent() noexcept {
    auto& systems = State().systems;
    return systems.empty() ? nullptr : systems.back();
}

bool EventSystem::IsDrag(Vector2 pressPosition, Vector2 position) noexcept {
    const EventSystem* current = GetCurrent();
    const int threshold = current ? current->_pixelDragThreshold : DefaultPixelDragThreshold;
    // The limit itself counts: with a threshold of 10, a move from (0,0) to (6,8) is exactly 10
    // and drags, while (6,7), about 9.2, does not.
    return Vector2::Distance(pressPosition, position) >= static_cast<float>(threshold);
}

bool EventSystem::Send(SceneObject& target, PointerEventKind kind, const PointerEventData& data) {
    if (target.IsDestroyed() || target.GetScene() == nullptr || !target.GetScene()->IsLoaded() ||
        !target.GetActiveInHierarchy())
        return false;
    if (!CanvasGroup::AllowsRaycasts(target)) return false;
    // Holds the target until Send returns, even if a handler drops the last other reference.
    auto keep = target.shared_from_this();
    for (SceneObject* level = &target; level != nullptr; level = level->GetParent()) {
        // Collected before any handler runs, so handlers may change the object's component list.
        // One destroyed by an earlier handler is skipped below; one merely disabled by it still
        // gets the event.
        std::vector<std::shared_ptr<Component>> handlers;
        for (const auto& component : level->GetComponents())
            if (!component->IsDestroyed() && component->IsActiveAndEnabled() && Handles(*component, kind))
                handlers.push_back(component);
        if (handlers.empty()) continue;
        for (const auto& handler : handlers)
            if (!handler->IsDestroyed())
                World::Invoke(*handler, KindName(kind), [&] { Deliver(*handler, kind, data); });
        // Parents further up get nothing once a level has handled the event.
        return true;
    }
    return false;
}

void EventSystem::Queue(SceneObject& target, PointerEventKind kind, const PointerEventData& data) {
    State().queue.push_back(Queued{std::static_pointer_cast<SceneObject>(target.shared_from_this()), kind, data});
}

namespace detail {

void DeliverPointerEvents() {
    auto& queue = State().queue;
    // Events queued by handlers wait for the next frame.
    for (size_t count = queue.size(); count > 0 && !queue.empty(); --count) {
        // Taken off the queue before Send, because a handler may queue more events or clear the
        // queue. With two waiting and a third queued by the first handler, count stops the loop
        // after two; after a clear, the empty check stops it before front.
        Queued event = std::move(queue.front());
        queue.pop_front();
        if (auto target = event.target.lock()) EventSystem::Send(*target, event.kind, event.data);
    }
}

void ResetPointerEvents() noexcept { State().queue.clear(); }

}  // namespace detail

}  // namespace platform
