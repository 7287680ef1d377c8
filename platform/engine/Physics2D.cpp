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

void WriteBack(Rigidbody2D::State& state) {
    if (state.body == nullptr || !state.body->IsEnabled()) return;
    SceneObject* object = state.owner->GetSceneObject();
    if (object == nullptr) return;
    const b2Vec2 position = state.body->GetPosition();
    const float angle = state.body->GetAngle();
    if (!state.written || position.x != state.writtenPosition.x || position.y != state.writtenPosition.y) {
        const float z = object->GetPosition().z;
        object->SetPosition({position.x, position.y, z});
    }
    if (!state.written || angle != state.writtenAngle)
        object->SetRotation(Quaternion::Euler(0.0f, 0.0f, angle * RadiansToDegrees));
    state.written = true;
    state.writtenPosition = position;
    state.writtenAngle = angle;
}

}  // namespace

void JointListener::SayGoodbye(b2Joint* joint) {
    auto* state = reinterpret_cast<SpringJoint2D::State*>(joint->GetUserData().pointer);
    if (state != nullptr && state->joint == joint) {
        state->joint = nullptr;
        state->body = nullptr;
    }
}

WorldState::WorldState(b2Vec2 gravity) : world(gravity) {
    world.SetDestructionListener(&listener);
    b2BodyDef groundDef;
    groundDef.type = b2_staticBody;
    ground = world.CreateBody(&groundDef);
}

WorldState::~WorldState() {
    for (auto* body : bodies) body->body = nullptr;
    for (auto* joint : joints) {
        joint->joint = nullptr;
        joint->body = nullptr;
    }
}

WorldState* CurrentWorld() noexcept { return g_world; }

WorldState& World() {
    if (g_world == nullptr) {
        g_world = new WorldState(ToB2(g_gravity));
        g_world->hookId = FrameDriver::AddHook(FrameHook::Physics, [] {
            if (g_world != nullptr) Step(*g_world, Time::GetFixedDeltaTime());
        });
    }
    return *g_world;
}

void Step(WorldState& world, float dt) {
    for (auto* joint : world.joints) SyncJoint(world, *joint);
    world.world.Step(dt, VelocityIterations, PositionIterations);
    ++world.steps;
    // By index: writing a transform runs no callbacks, but stay safe if one ever does.
    for (size_t i = 0; i < world.bodies.size(); ++i) WriteBack(*world.bodies[i]);
}

}  // namespace physics

Vector2 Physics2D::GetGravity() noexcept { return physics::g_gravity; }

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
