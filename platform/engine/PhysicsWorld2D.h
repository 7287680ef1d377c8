#pragma once
// Inside the engine only: the Box2D world behind Physics2D, Rigidbody2D and
// SpringJoint2D. No header outside the physics sources includes this one.

#include <box2d/box2d.h>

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
    std::vector<Rigidbody2D::State*> bodies;  // in the order they were made
    std::vector<SpringJoint2D::State*> joints;
    int hookId = 0;
    int steps = 0;
};

// The world, made on first use (which registers its frame hook).
WorldState& World();
// Null when there is none.
WorldState* CurrentWorld() noexcept;

void Step(WorldState& world, float dt);
void SyncJoint(WorldState& world, SpringJoint2D::State& joint);
void DestroyJoint(WorldState& world, SpringJoint2D::State& joint) noexcept;

inline b2Vec2 ToB2(Vector2 v) noexcept { return {v.x, v.y}; }
inline Vector2 FromB2(b2Vec2 v) noexcept { return {v.x, v.y}; }
constexpr float DegreesToRadians = 0.017453292519943295f;
constexpr float RadiansToDegrees = 57.29577951308232f;

}  // namespace physics
}  // namespace platform
