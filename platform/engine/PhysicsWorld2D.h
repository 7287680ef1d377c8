#pragma once
// Inside the engine only: the Box2D world behind Physics2D, Rigidbody2D and
// SpringJoint2D. No header outside the physics sources includes this one.

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/Rigidbody2D.h"
#include "platform/engine/SpringJoint2D.h"

namespace platform {

struct Rigidbody2D::State {
    Rigidbody2D* owner = nullptr;
    b2Body* body = nullptr;  // null until the component wakes, and after it goes
    // The settings, kept while there is no body and handed to it when it is made.
    Vector2 position;
    float rotation = 0.0f;  // degrees
    Vector2 velocity;
    float angularVelocity = 0.0f;  // degrees per second
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    float gravityScale = 1.0f;
    bool simulated = true;
    bool awake = true;
    bool live = false;  // between OnEnable and OnDisable
    // Box2D walks every body it holds at each step, switched off or not, so a
    // switched-off body whose sleep clock is known to read zero is taken out
    // and made again, the same, when it is needed: its Box2D state in Box2D's
    // units while it is out.
    bool parked = false;
    b2Vec2 parkedPosition{0.0f, 0.0f};
    float parkedAngle = 0.0f;  // radians
    b2Vec2 parkedVelocity{0.0f, 0.0f};
    float parkedAngularVelocity = 0.0f;  // radians per second
    bool parkedAwake = true;
    // Box2D's sleep time of the body is known to be zero: it starts so, every
    // wake and sleep sets it so, and a step leaves it so for a body that moves
    // faster than the sleep tolerances.
    bool sleepClockZero = true;
    bool awakeBeforeStep = false;
    bool parkCandidate = false;  // switched off since the last step
    // Order of making, which the write-back after a step keeps.
    uint64_t sequence = 0;
    size_t slot = 0;          // place in WorldState::bodies
    bool simulating = false;  // listed in WorldState::simulating
    // What the body last wrote to its object, so a body at rest writes nothing.
    bool written = false;
    b2Vec2 writtenPosition{0.0f, 0.0f};
    float writtenAngle = 0.0f;
};

struct SpringJoint2D::State {
    SpringJoint2D* owner = nullptr;
    b2Joint* joint = nullptr;
    b2Body* body = nullptr;  // the body the joint was made on
    bool dirty = false;
};

namespace physics {

constexpr int VelocityIterations = 8;
constexpr int PositionIterations = 3;

// Forgets joints that Box2D removes with their body.
class JointListener final : public b2DestructionListener {
public:
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override {}
};

struct WorldState {
    explicit WorldState(b2Vec2 gravity);
    ~WorldState();

    b2World world;
    b2Body* ground = nullptr;  // static, at the origin: the fixed end of springs
    JointListener listener;
    std::vector<Rigidbody2D::State*> bodies;      // every body, in no order
    std::vector<Rigidbody2D::State*> simulating;  // the enabled ones, in the order they were made
    std::vector<Rigidbody2D::State*> parkCandidates;
    uint64_t nextSequence = 0;
    std::vector<SpringJoint2D::State*> joints;
    int hookId = 0;
    int steps = 0;
};

// The world, made on first use (which registers its frame hook).
WorldState& World();
// Null when there is none.
WorldState* CurrentWorld() noexcept;

void Step(WorldState& world, float dt);
void AddBody(WorldState& world, Rigidbody2D::State& body);
void RemoveBody(WorldState& world, Rigidbody2D::State& body) noexcept;
// Switches the body on or off in Box2D and keeps the simulating list in step;
// a parked body is made again first.
void SetBodyEnabled(WorldState& world, Rigidbody2D::State& body, bool enabled);
// Makes the Box2D body from the state's settings and the given motion, switched off.
void MakeBody(WorldState& world, Rigidbody2D::State& body, b2Vec2 position, float angle, b2Vec2 velocity,
              float angularVelocity, bool awake);
void Unpark(WorldState& world, Rigidbody2D::State& body);
// A body has no shapes; its turning inertia is a unit square's of its mass.
void ApplyMass(b2Body& body, float mass);
void SyncJoint(WorldState& world, SpringJoint2D::State& joint);
void DestroyJoint(WorldState& world, SpringJoint2D::State& joint) noexcept;

inline b2Vec2 ToB2(Vector2 v) noexcept { return {v.x, v.y}; }
inline Vector2 FromB2(b2Vec2 v) noexcept { return {v.x, v.y}; }
constexpr float DegreesToRadians = 0.017453292519943295f;
constexpr float RadiansToDegrees = 57.29577951308232f;

}  // namespace physics
}  // namespace platform
