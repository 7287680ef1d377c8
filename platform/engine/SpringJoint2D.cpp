/*
 * Ties a component's spring settings to a Box2D distance joint between the world's ground body and
 * the object's own body. Setters only store values and mark the state dirty; SyncJoint later
 * makes, remakes or removes the joint to match. Awake registers the state with the physics world,
 * and OnDestroy takes it out again and destroys the joint.
 */
#include "platform/engine/SpringJoint2D.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/PhysicsWorld2D.h"
#include "platform/engine/SceneObject.h"

namespace platform {
namespace physics {

// Does nothing to the world when there is no joint, so it can be called repeatedly.
void DestroyJoint(WorldState& world, SpringJoint2D::State& state) noexcept {
    if (state.joint != nullptr) world.world.DestroyJoint(state.joint);
    state.joint = nullptr;
    state.body = nullptr;
}

void SyncJoint(WorldState& world, SpringJoint2D::State& state) {
    SpringJoint2D& spring = *state.owner;
    b2Body* body = nullptr;
    if (spring.IsActiveAndEnabled())
        if (SceneObject* object = spring.GetSceneObject())
            if (auto rigidbody = object->GetComponent<Rigidbody2D>()) {
                // A spring holds a switched-off body too: it is made again if it was parked.
                Unpark(world, rigidbody->GetState());
                body = rigidbody->GetState().body;
            }
    // Anchors and lengths are given to the joint only at creation, so a changed setting means a
    // new joint. A different body, or none because the spring is inactive, also removes the old
    // one.
    if (state.joint != nullptr && (state.dirty || state.body != body)) DestroyJoint(world, state);
    state.dirty = false;
    if (body == nullptr) return;

    const float frequency = spring.GetFrequency();
    if (state.joint == nullptr) {
        b2DistanceJointDef def;
        def.bodyA = world.ground;
        def.bodyB = body;
        def.localAnchorA = ToB2(spring.GetConnectedAnchor());  // the ground sits at the origin
        def.localAnchorB = ToB2(spring.GetAnchor());
        def.length = spring.GetDistance();
        // A soft spring may take any length and is drawn back by stiffness. Otherwise both limits
        // equal the length: a distance of 2 gives a rigid link of exactly 2.
        if (frequency > 0.0f) {
            def.minLength = 0.0f;
            def.maxLength = b2_maxFloat;
        } else {
            def.minLength = def.length;
            def.maxLength = def.length;
        }
        // Leads from the joint back to its state, which lives on the heap and so keeps its
        // address.
        def.userData.pointer = reinterpret_cast<uintptr_t>(&state);
        state.joint = world.world.CreateJoint(&def);
        state.body = body;
    }
    // Stiffness follows the body's mass, which may have changed since.
    float stiffness = 0.0f, damping = 0.0f;
    // For a 2 kg body against a massless ground, 1 Hz gives a stiffness of about 79, and a ratio
    // of 0.5 a damping of about 12.6. A rigid link keeps both at 0.
    if (frequency > 0.0f)
        b2LinearStiffness(stiffness, damping, frequency, spring.GetDampingRatio(), world.ground, body);
    auto* joint = static_cast<b2DistanceJoint*>(state.joint);
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

}  // namespace physics

namespace {
float Finite(float value, float fallback) noexcept { return std::isfinite(value) ? value : fallback; }
}  // namespace

SpringJoint2D::SpringJoint2D() : _state(std::make_unique<State>()) { _state->owner = this; }

// OnDestroy may have run before; a second run finds nothing to erase and no joint to destroy.
SpringJoint2D::~SpringJoint2D() { OnDestroy(); }

void SpringJoint2D::SetAnchor(Vector2 anchor) noexcept {
    _anchor = {Finite(anchor.x, 0.0f), Finite(anchor.y, 0.0f)};
    Changed();
}

void SpringJoint2D::SetConnectedAnchor(Vector2 anchor) noexcept {
    _connectedAnchor = {Finite(anchor.x, 0.0f), Finite(anchor.y, 0.0f)};
    Changed();
}

void SpringJoint2D::SetDistance(float distance) noexcept {
    // Non-finite input is replaced before the maximum is taken, because std::max would pass a NaN
    // first argument through.
    _distance = std::max(Finite(distance, 0.005f), 0.005f);
    Changed();
}

void SpringJoint2D::SetFrequency(float hertz) noexcept {
    // Negative values are kept as given; SyncJoint treats them like 0, as a rigid link.
    _frequency = Finite(hertz, 0.0f);
    Changed();
}

void SpringJoint2D::SetDampingRatio(float ratio) noexcept {
    _dampingRatio = std::max(Finite(ratio, 0.0f), 0.0f);
    Changed();
}

bool SpringJoint2D::IsActing() const noexcept {
    // A pending change counts as not acting until SyncJoint has rebuilt the joint.
    return _state->joint != nullptr && !_state->dirty && _state->body != nullptr && _state->body->IsEnabled() &&
           IsActiveAndEnabled();
}

void SpringJoint2D::Changed() noexcept { _state->dirty = true; }

void SpringJoint2D::Awake() {
    auto& world = physics::World();
    // Registers the state only once, even if Awake runs again. The list holds raw pointers, so
    // OnDestroy must remove this one before the state is freed.
    if (std::find(world.joints.begin(), world.joints.end(), _state.get()) == world.joints.end())
        world.joints.push_back(_state.get());
}

void SpringJoint2D::OnDestroy() {
    physics::WorldState* world = physics::CurrentWorld();
    // Without a physics world there is nothing to unregister from, so the pointers are just
    // forgotten.
    if (world == nullptr) {
        _state->joint = nullptr;
        _state->body = nullptr;
        return;
    }
    std::erase(world->joints, _state.get());
    physics::DestroyJoint(*world, *_state);
}

}  // namespace platform
