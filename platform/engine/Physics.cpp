/*
 * Answers ray queries against a list of enabled box colliders and turns the primary pointer into
 * down, up and click events on the objects hit. Colliders enter and leave the list through their
 * enable and disable callbacks; Raycast scans it linearly and keeps the nearest hit.
 * DeliverPointerPresses compares this frame's pointer with the stored press and casts rays through
 * the cameras to find the target. It reads the sampled Input state, so input has to be sampled
 * earlier in the frame.
 */
#include "platform/engine/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/FrameSteps.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"

namespace platform {
namespace {

// One layer per bit of a 32-bit mask.
constexpr int kLayerCount = 32;

// Raw pointers that own nothing. OnDisable and the destructor both remove the collider, so no
// entry outlives its object.
std::vector<BoxCollider*>& Enabled() {
    static std::vector<BoxCollider*> colliders;
    return colliders;
}

std::array<std::string, kLayerCount> BuiltInLayers() {
    std::array<std::string, kLayerCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

std::array<std::string, kLayerCount>& LayerNames() {
    static std::array<std::string, kLayerCount> names = BuiltInLayers();
    return names;
}

void Forget(BoxCollider* collider) { std::erase(Enabled(), collider); }

// Distance along the unit ray to the box, when the ray meets it within maxDistance.
bool RayBox(Vector3 origin, Vector3 direction, Vector3 low, Vector3 high, float maxDistance, float& distance) {
    // Each axis narrows the stretch of the ray inside the box. Along +x from 0, a box from 2 to 4
    // gives enter 2 and leave 4, so distance 2. A start inside keeps enter at 0, and a box behind
    // makes leave negative and fails.
    float enter = 0.0f;
    float leave = maxDistance;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {low.x, low.y, low.z};
    const float hi[3] = {high.x, high.y, high.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these two faces never crosses them, so it has to start between them;
        // this also avoids dividing by zero.
        if (std::fabs(d[axis]) < 1e-8f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - o[axis]) / d[axis];
        float t1 = (hi[axis] - o[axis]) / d[axis];
        // A negative direction meets the high face first.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    distance = enter;
    return true;
}

// The primary pointer's press, from the frame it went down to the one it is let go.
struct PressState {
    bool held = false;
    bool byTouch = false;
    Vector2 position;  // where it was last held
    Vector2 pressPosition;
    // Weak, so a press does not keep its object alive; if the object is destroyed before release,
    // neither up nor click is sent.
    std::weak_ptr<SceneObject> pressed;
};

PressState& Press() {
    static PressState press;
    return press;
}

// Whether the primary pointer is held in this frame, and where it is.
bool PrimaryPointer(Vector2& position, bool& byTouch) {
    // A touch takes precedence over the mouse, which is looked at only when no touch is listed.
    if (const std::optional<Touch> touch = Input::GetTouch(0)) {
        position = touch->position;
        byTouch = true;
        return true;
    }
    const Vector3 mouse = Input::GetMousePosition();
    position = Vector2{mouse.x, mouse.y};
    byTouch = false;
    return Input::GetMouseButton(0);
}

// The object of the nearest collider under the screen point.
std::shared_ptr<SceneObject> ObjectUnder(Vector2 screen) {
    const std::vector<Camera*> cameras = Camera::GetAllCameras();
    // Walked from the back so that cameras of greater depth come first. A camera without an
    // enabled raycaster, or whose ray hits nothing, passes the question to the next.
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        SceneObject* object = (*it)->GetSceneObject();
        if (object == nullptr || !(*it)->IsActiveAndEnabled()) continue;
        const std::shared_ptr<PhysicsRaycaster> raycaster = object->GetComponent<PhysicsRaycaster>();
        if (!raycaster || !raycaster->IsActiveAndEnabled()) continue;
        RaycastHit hit;
        const Vector3 origin = (*it)->ScreenToWorldPoint(Vector3{screen.x, screen.y, 0.0f});
        // The ray follows the camera object's forward for every screen point; only its origin
        // moves with the pointer.
        if (!Physics::Raycast(origin, object->GetForward(), hit, std::numeric_limits<float>::infinity(),
                              raycaster->EventMask))
            continue;
        if (SceneObject* target = hit.collider->GetSceneObject())
            return std::static_pointer_cast<SceneObject>(target->shared_from_this());
    }
    return nullptr;
}

PointerEventData EventData(Vector2 position, Vector2 pressPosition) {
    PointerEventData data;
    data.position = position;
    data.pressPosition = pressPosition;
    return data;
}

}  // namespace

BoxCollider::BoxCollider() = default;

BoxCollider::~BoxCollider() { Forget(this); }

void BoxCollider::OnEnable() {
    // The check keeps each collider in the list at most once.
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void BoxCollider::OnDisable() { Forget(this); }

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) return;
    LayerNames()[static_cast<std::size_t>(layer)] = std::move(name);
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them,
    // such as layer 3.
    if (name.empty()) return -1;
    const auto& names = LayerNames();
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (names[static_cast<std::size_t>(layer)] == name) return layer;
    }
    return -1;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        // With the built-in names, "Default" and "UI" give 1 | 32 = 33.
        if (layer >= 0) mask |= 1u << static_cast<unsigned>(layer);
    }
    return static_cast<int>(mask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    const Vector3 unit = direction.Normalized();
    // Written as a negation so that a NaN maxDistance is refused as well. The direction is
    // normalized, so its length does not stretch maxDistance or the reported distance.
    if (unit == Vector3::Zero() || !(maxDistance >= 0.0f)) return false;
    bool found = false;
    float nearest = std::numeric_limits<float>::infinity();
    for (BoxCollider* collider : Enabled()) {
        // The layer range is checked before the shift below, which is undefined for a negative
        // count or one of 32 and more.
        if (!collider->IsActiveAndEnabled() || collider->Layer < 0 || collider->Layer >= kLayerCount) continue;
        if ((static_cast<unsigned>(layerMask) & (1u << static_cast<unsigned>(collider->Layer))) == 0) continue;
        const SceneObject* object = collider->GetSceneObject();
        if (object == nullptr) continue;
        const Vector3 scale = object->GetLossyScale();
        const Vector3 size = Vector3::Scale(collider->Size, scale);
        // A negative scale would swap the low and high corners; size 2 at scale -3 gives -6, and
        // the half extent becomes 3.
        const Vector3 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
        const Vector3 center = object->GetPosition() + Vector3::Scale(collider->Center, scale);
        float distance = 0.0f;
        // Strictly nearer, so of two boxes at the same distance the one earlier in the list wins.
        // hit is written only for a hit and stays untouched when nothing is found.
        if (RayBox(origin, unit, center - half, center + half, maxDistance, distance) && distance < nearest) {
            nearest = distance;
            hit.collider = collider;
            hit.distance = distance;
            hit.point = origin + unit * distance;
            found = true;
        }
    }
    return found;
}

namespace detail {

void DeliverPointerPresses() {
    PressState& press = Press();
    Vector2 position;
    bool byTouch = false;
    const bool held = PrimaryPointer(position, byTouch);
    if (held && !press.held) {
        press.byTouch = byTouch;
        press.pressPosition = position;
        // A press on empty space leaves this empty, so letting go later sends nothing, even over a
        // collider.
        press.pressed.reset();
        if (std::shared_ptr<SceneObject> target = ObjectUnder(position)) {
            press.pressed = target;
            EventSystem::Send(*target, PointerEventKind::Down, EventData(position, position));
        }
    } else if (!held && press.held) {
        // A lifted finger is where it was last; the mouse is where it is.
        const Vector2 at = press.byTouch ? press.position : position;
        if (std::shared_ptr<SceneObject> target = press.pressed.lock()) {
            EventSystem::Send(*target, PointerEventKind::Up, EventData(at, press.pressPosition));
            // Cast again after the up event has been delivered, so a handler that moves or
            // disables the collider can prevent the click.
            if (!EventSystem::IsDrag(press.pressPosition, at) && ObjectUnder(at) == target)
                EventSystem::Send(*target, PointerEventKind::Click, EventData(at, press.pressPosition));
        }
        press.pressed.reset();
    }
    press.held = held;
    // Stored only while held: in the frame a finger lifts, the position read above is the mouse's,
    // and the up event needs the finger's last place.
    if (held) press.position = position;
}

void ResetPhysicsQueries() noexcept {
    LayerNames() = BuiltInLayers();
    // The press is dropped without an up event. The list of enabled colliders is not touched here.
    Press() = PressState{};
}

}  // namespace detail

}  // namespace platform
