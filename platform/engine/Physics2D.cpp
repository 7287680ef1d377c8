/*
 * Keeps one Box2D world, made on first demand, steps it from a frame hook and copies the resulting
 * motion to the scene objects. A step parks switched-off bodies, syncs the joints, runs Box2D,
 * updates the sleep bookkeeping and only then writes transforms. Parking destroys the Box2D body
 * and saves its motion in the component's state, and Unpark builds it again, so a state's body
 * pointer changes during its life and must not be cached across calls. A reset removes the hook,
 * drops the world and puts gravity back to its default.
 */
#include "platform/engine/Physics2D.h"

#include <algorithm>

#include "platform/engine/FrameDriver.h"
#include "platform/engine/FrameSteps.h"
#include "platform/engine/PhysicsWorld2D.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace platform {
namespace physics {
namespace {

Vector2 g_gravity = Physics2D::DefaultGravity();
// Freed only by a reset: components that outlive static destruction at exit
// must still find it (or its absence) when they go.
WorldState* g_world = nullptr;

// Compares with what this body last wrote, not with the object's present transform. A transform
// set by other code therefore stays as it is until the body itself moves or turns.
void WriteBack(Rigidbody2D::State& state) {
    if (state.body == nullptr || !state.body->IsEnabled()) return;
    SceneObject* object = state.owner->GetSceneObject();
    if (object == nullptr) return;
    const b2Vec2 position = state.body->GetPosition();
    const float angle = state.body->GetAngle();
    if (!state.written || position.x != state.writtenPosition.x || position.y != state.writtenPosition.y) {
        // Box2D knows only x and y, so z is read afresh and a depth set elsewhere survives the
        // write.
        const float z = object->GetPosition().z;
        object->SetPosition({position.x, position.y, z});
    }
    // Box2D's angle is in radians and the rotation is built from degrees: 1.5708 goes out as about
    // 90.
    if (!state.written || angle != state.writtenAngle)
        object->SetRotation(Quaternion::Euler(0.0f, 0.0f, angle * RadiansToDegrees));
    state.written = true;
    state.writtenPosition = position;
    state.writtenAngle = angle;
}

}  // namespace

void JointListener::SayGoodbye(b2Joint* joint) {
    auto* state = reinterpret_cast<SpringJoint2D::State*>(joint->GetUserData().pointer);
    // Clears the state only if it still refers to this very joint; a state that has gone on to
    // another joint keeps it.
    if (state != nullptr && state->joint == joint) {
        state->joint = nullptr;
        state->body = nullptr;
    }
}

WorldState::WorldState(b2Vec2 gravity) : world(gravity) {
    world.SetDestructionListener(&listener);
    // Bodies have no shapes, so there are no contacts whose time of impact to
    // solve: the pass would only walk every body each step.
    world.SetContinuousPhysics(false);
    b2BodyDef groundDef;
    groundDef.type = b2_staticBody;
    ground = world.CreateBody(&groundDef);
}

// The world member is destroyed after this body has run and takes its Box2D objects with it. The
// component states live on, so they must drop their pointers here.
WorldState::~WorldState() {
    for (auto* body : bodies) {
        body->body = nullptr;
        body->simulating = false;
    }
    for (auto* joint : joints) {
        joint->joint = nullptr;
        joint->body = nullptr;
    }
}

WorldState* CurrentWorld() noexcept { return g_world; }

WorldState& World() {
    if (g_world == nullptr) {
        g_world = new WorldState(ToB2(g_gravity));
        // The hook captures nothing and looks the world up at each run, so it never holds an
        // address of its own.
        g_world->hookId = FrameDriver::AddHook(FrameHook::Physics, [] {
            if (g_world != nullptr) Step(*g_world, Time::GetFixedDeltaTime());
        });
    }
    return *g_world;
}

// Box2D's rule for a body in an island: its sleep time goes back to zero when
// it turns or moves faster than the tolerances, else it grows by the step.
bool MovesAboveSleepTolerance(const b2Body& body) {
    // Both sides are squared, which spares a square root and makes the sign of the turning speed
    // irrelevant.
    const float linearTolerance = b2_linearSleepTolerance * b2_linearSleepTolerance;
    const float angularTolerance = b2_angularSleepTolerance * b2_angularSleepTolerance;
    const b2Vec2 velocity = body.GetLinearVelocity();
    const float angular = body.GetAngularVelocity();
    return !body.IsSleepingAllowed() || angular * angular > angularTolerance ||
           b2Dot(velocity, velocity) > linearTolerance;
}

// A body may be parked only if making it again gives the same body. A new one starts with a sleep
// time of zero, so the old one must read zero too, and destroying a body would take its joints
// along. The enabled test matters because a candidate may have been switched on again since it was
// listed.
bool CanPark(const Rigidbody2D::State& state) {
    if (state.body == nullptr || state.body->IsEnabled() || !state.sleepClockZero) return false;
    if (state.body->GetJointList() != nullptr) return false;
    SceneObject* object = state.owner->GetSceneObject();
    return object == nullptr || object->GetComponent<SpringJoint2D>() == nullptr;
}

void Park(WorldState& world, Rigidbody2D::State& state) {
    b2Body* body = state.body;
    state.parkedPosition = body->GetPosition();
    state.parkedAngle = body->GetAngle();
    state.parkedVelocity = body->GetLinearVelocity();
    state.parkedAngularVelocity = body->GetAngularVelocity();
    state.parkedAwake = body->IsAwake();
    state.parked = true;
    state.body = nullptr;
    // Its accumulated force goes: the step would clear it without applying it.
    world.world.DestroyBody(body);
}

void Step(WorldState& world, float dt) {
    // Parking waits for the step, so a body switched off and on between two steps keeps its Box2D
    // body.
    for (auto* candidate : world.parkCandidates) {
        candidate->parkCandidate = false;
        if (CanPark(*candidate)) Park(world, *candidate);
    }
    world.parkCandidates.clear();
    for (auto* joint : world.joints) SyncJoint(world, *joint);
    for (auto* body : world.simulating) body->awakeBeforeStep = body->body->IsAwake();
    world.world.Step(dt, VelocityIterations, PositionIterations);
    ++world.steps;
    for (auto* body : world.simulating) {
        const bool awake = body->body->IsAwake();
        // A body asleep before and after the step keeps its earlier answer. One that fell asleep
        // has its clock set to zero by Box2D; one still awake reads zero only if it moves faster
        // than the tolerances.
        if (body->awakeBeforeStep || awake) body->sleepClockZero = !awake || MovesAboveSleepTolerance(*body->body);
    }
    // By index: writing a transform runs no callbacks, but stay safe if one ever does.
    for (size_t i = 0; i < world.simulating.size(); ++i) WriteBack(*world.simulating[i]);
}

void AddBody(WorldState& world, Rigidbody2D::State& body) {
    body.sequence = world.nextSequence++;
    body.slot = world.bodies.size();
    world.bodies.push_back(&body);
    if (body.body != nullptr && body.body->IsEnabled()) SetBodyEnabled(world, body, true);
}

// The last body moves into the freed slot: removing A from A, B, C leaves C, B, and C's slot
// becomes 0. The simulating list is erased in place instead, because its order matters.
void RemoveBody(WorldState& world, Rigidbody2D::State& body) noexcept {
    if (body.simulating) std::erase(world.simulating, &body);
    body.simulating = false;
    if (body.parkCandidate) std::erase(world.parkCandidates, &body);
    body.parkCandidate = false;
    if (body.slot < world.bodies.size() && world.bodies[body.slot] == &body) {
        world.bodies[body.slot] = world.bodies.back();
        world.bodies[body.slot]->slot = body.slot;
        world.bodies.pop_back();
    }
}

void SetBodyEnabled(WorldState& world, Rigidbody2D::State& body, bool enabled) {
    if (body.parked && enabled) Unpark(world, body);
    // With no Box2D body there is nothing to switch, and the lists stay as they are. A parked body
    // that is switched off again ends here too.
    if (body.body == nullptr) return;
    body.body->SetEnabled(enabled);
    if (!enabled && !body.parkCandidate) {
        body.parkCandidate = true;
        world.parkCandidates.push_back(&body);
    }
    if (enabled == body.simulating) return;
    auto& list = world.simulating;
    // The list is sorted by sequence, so a body switched on again returns to its old place: 5 goes
    // into 1, 4, 7 before the 7.
    const auto place = std::lower_bound(
        list.begin(), list.end(), body.sequence,
        [](const Rigidbody2D::State* listed, uint64_t sequence) { return listed->sequence < sequence; });
    if (enabled)
        list.insert(place, &body);
    else if (place != list.end() && *place == &body)
        list.erase(place);
    body.simulating = enabled;
}

void ApplyMass(b2Body& body, float mass) {
    b2MassData data;
    data.mass = mass;
    data.center.SetZero();
    // A square of side 1 has inertia mass * (1 + 1) / 12, so a mass of 3 gives 0.5.
    data.I = mass / 6.0f;
    body.SetMassData(&data);
}

void MakeBody(WorldState& world, Rigidbody2D::State& state, b2Vec2 position, float angle, b2Vec2 velocity,
              float angularVelocity, bool awake) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = position;
    def.angle = angle;
    def.linearVelocity = velocity;
    def.angularVelocity = angularVelocity;
    def.linearDamping = state.drag;
    def.angularDamping = state.angularDrag;
    def.gravityScale = state.gravityScale;
    def.awake = awake;
    // Made switched off so that SetBodyEnabled does the switching and the simulating list stays in
    // step with Box2D.
    def.enabled = false;
    state.body = world.world.CreateBody(&def);
    ApplyMass(*state.body, state.mass);
    // A fresh body's sleep time is zero.
    state.sleepClockZero = true;
}

// Motion comes from the parked fields, but mass, damping and gravity scale come from the state as
// it is now, so settings changed while parked take effect.
void Unpark(WorldState& world, Rigidbody2D::State& state) {
    if (!state.parked) return;
    state.parked = false;
    MakeBody(world, state, state.parkedPosition, state.parkedAngle, state.parkedVelocity, state.parkedAngularVelocity,
             state.parkedAwake);
}

}  // namespace physics

Vector2 Physics2D::GetGravity() noexcept { return physics::g_gravity; }

// Before there is a world the value is only stored, and World() starts from it; setting gravity
// does not make a world.
void Physics2D::SetGravity(Vector2 gravity) noexcept {
    physics::g_gravity = gravity;
    if (physics::g_world != nullptr) physics::g_world->world.SetGravity(physics::ToB2(gravity));
}

int Physics2D::GetStepCount() noexcept { return physics::g_world != nullptr ? physics::g_world->steps : 0; }

namespace detail {

void ResetPhysics() noexcept {
    if (physics::g_world != nullptr) {
        FrameDriver::RemoveHook(physics::g_world->hookId);
        delete physics::g_world;
        physics::g_world = nullptr;
    }
    physics::g_gravity = Physics2D::DefaultGravity();
}

}  // namespace detail
}  // namespace platform
