/*
 * Keeps a body's motion readable and settable at each stage of its life by picking one of three
 * sources: the live Box2D body, the parked copy, or the plain fields that serve before a body
 * exists and after it has gone. Awake builds the body from the scene object's pose, RefreshEnabled
 * switches it on or off, and OnDestroy copies the last motion back to the plain fields. Motion
 * setters write the plain field first, then pass the value to the body or the parked copy. Callers
 * use degrees and Box2D uses radians, so angles are converted here on the way in and out.
 */
#include "platform/engine/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/PhysicsWorld2D.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace platform {
namespace {

// Floor for SetMass, so that a mass of 0 or below still reaches Box2D as a positive number.
constexpr float MinimumMass = 0.0001f;

// Swaps NaN and infinity for the caller's fallback; once in a body, such a value would spread
// through its later steps.
float Finite(float value, float fallback) noexcept { return std::isfinite(value) ? value : fallback; }

using physics::ApplyMass;

}  // namespace

// The state exists from construction, so setters work before Awake has made a body.
Rigidbody2D::Rigidbody2D() : _state(std::make_unique<State>()) { _state->owner = this; }

// A virtual call in a destructor runs this class's own OnDestroy. A body already destroyed by an
// earlier call is null by now, so it is not destroyed twice.
Rigidbody2D::~Rigidbody2D() { OnDestroy(); }

// A parked body reads and takes its motion as its Box2D body would (Physics2D.cpp).
Vector2 Rigidbody2D::GetPosition() const noexcept {
    if (_state->body) return physics::FromB2(_state->body->GetPosition());
    return _state->parked ? physics::FromB2(_state->parkedPosition) : _state->position;
}

void Rigidbody2D::SetPosition(Vector2 position) noexcept {
    // Each component falls back on its own: (NaN, 3) becomes (0, 3).
    _state->position = {Finite(position.x, 0.0f), Finite(position.y, 0.0f)};
    // SetTransform takes position and angle together, so the current angle is handed back to keep
    // it.
    if (_state->body) _state->body->SetTransform(physics::ToB2(_state->position), _state->body->GetAngle());
    if (_state->parked) _state->parkedPosition = physics::ToB2(_state->position);
}

// Box2D does not wrap angles: a body that has turned one and a quarter times reads 450, not 90.
float Rigidbody2D::GetRotation() const noexcept {
    if (_state->body) return _state->body->GetAngle() * physics::RadiansToDegrees;
    return _state->parked ? _state->parkedAngle * physics::RadiansToDegrees : _state->rotation;
}

void Rigidbody2D::SetRotation(float degrees) noexcept {
    _state->rotation = Finite(degrees, 0.0f);
    if (_state->body)
        _state->body->SetTransform(_state->body->GetPosition(), _state->rotation * physics::DegreesToRadians);
    if (_state->parked) _state->parkedAngle = _state->rotation * physics::DegreesToRadians;
}

Vector2 Rigidbody2D::GetVelocity() const noexcept {
    if (_state->body) return physics::FromB2(_state->body->GetLinearVelocity());
    return _state->parked ? physics::FromB2(_state->parkedVelocity) : _state->velocity;
}

void Rigidbody2D::SetVelocity(Vector2 velocity) noexcept {
    _state->velocity = {Finite(velocity.x, 0.0f), Finite(velocity.y, 0.0f)};
    const b2Vec2 v = physics::ToB2(_state->velocity);
    // Box2D wakes a body given any motion, which starts its sleep clock again.
    const bool wakes = b2Dot(v, v) > 0.0f;
    if (_state->body) {
        _state->body->SetLinearVelocity(v);
        if (wakes) _state->sleepClockZero = true;
    } else if (_state->parked) {
        // There is no Box2D body to do the waking, so the flag is set by hand. A zero velocity
        // leaves a sleeping body asleep.
        if (wakes) _state->parkedAwake = true;
        _state->parkedVelocity = v;
    }
}

float Rigidbody2D::GetAngularVelocity() const noexcept {
    if (_state->body) return _state->body->GetAngularVelocity() * physics::RadiansToDegrees;
    return _state->parked ? _state->parkedAngularVelocity * physics::RadiansToDegrees : _state->angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) noexcept {
    _state->angularVelocity = Finite(degreesPerSecond, 0.0f);
    const float w = _state->angularVelocity * physics::DegreesToRadians;
    // Squared as in Box2D's own test, so a spin so small that its square underflows to 0 does not
    // count as motion.
    const bool wakes = w * w > 0.0f;
    if (_state->body) {
        _state->body->SetAngularVelocity(w);
        if (wakes) _state->sleepClockZero = true;
    } else if (_state->parked) {
        if (wakes) _state->parkedAwake = true;
        _state->parkedAngularVelocity = w;
    }
}

float Rigidbody2D::GetMass() const noexcept { return _state->mass; }

void Rigidbody2D::SetMass(float mass) noexcept {
    // NaN becomes the default 1, while 0 or -5 is raised to 0.0001.
    _state->mass = std::max(Finite(mass, 1.0f), MinimumMass);
    if (_state->body) ApplyMass(*_state->body, _state->mass);
}

float Rigidbody2D::GetDrag() const noexcept { return _state->drag; }

void Rigidbody2D::SetDrag(float drag) noexcept {
    // Held at 0 or more because a negative drag would speed the body up: -1 over a step of 0.02
    // divides the velocity by 0.98.
    _state->drag = std::max(Finite(drag, 0.0f), 0.0f);
    if (_state->body) _state->body->SetLinearDamping(_state->drag);
}

float Rigidbody2D::GetAngularDrag() const noexcept { return _state->angularDrag; }

void Rigidbody2D::SetAngularDrag(float drag) noexcept {
    _state->angularDrag = std::max(Finite(drag, 0.0f), 0.0f);
    if (_state->body) _state->body->SetAngularDamping(_state->angularDrag);
}

float Rigidbody2D::GetGravityScale() const noexcept { return _state->gravityScale; }

void Rigidbody2D::SetGravityScale(float scale) noexcept {
    // A negative scale is kept, and makes gravity push the body the other way.
    _state->gravityScale = Finite(scale, 1.0f);
    if (_state->body) _state->body->SetGravityScale(_state->gravityScale);
}

bool Rigidbody2D::GetSimulated() const noexcept { return _state->simulated; }

void Rigidbody2D::SetSimulated(bool simulated) noexcept {
    _state->simulated = simulated;
    RefreshEnabled();
}

// False without a Box2D body, whatever the simulated flag says.
bool Rigidbody2D::IsSimulating() const noexcept { return _state->body && _state->body->IsEnabled(); }

bool Rigidbody2D::IsAwake() const noexcept {
    if (_state->body) return _state->body->IsAwake();
    return _state->parked ? _state->parkedAwake : _state->awake;
}

void Rigidbody2D::WakeUp() noexcept {
    _state->awake = true;
    _state->parkedAwake = true;
    if (_state->body) _state->body->SetAwake(true);
    // Reset for a body that was already awake too: it has to rest the full time again before it
    // sleeps.
    _state->sleepClockZero = true;
}

void Rigidbody2D::Sleep() noexcept {
    _state->awake = false;
    // Box2D also clears the velocities and pending forces here, so a later wake does not resume
    // the old motion.
    if (_state->body) _state->body->SetAwake(false);
    _state->sleepClockZero = true;
    if (_state->parked) {
        // As Box2D puts a body to sleep.
        _state->parkedAwake = false;
        _state->parkedVelocity.SetZero();
        _state->parkedAngularVelocity = 0.0f;
    }
}

// Gives a shared empty log until the first AddForce and again after ClearForceLog. Clearing
// destroys the deque, so a reference taken before it must not be used afterwards.
const std::deque<ForceRecord2D>& Rigidbody2D::GetForceLog() const noexcept {
    static const std::deque<ForceRecord2D> none;
    return _forceLog ? *_forceLog : none;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!_forceLog) _forceLog = std::make_unique<std::deque<ForceRecord2D>>();
    if (_forceLog->size() >= ForceLogCapacity) _forceLog->pop_front();
    _forceLog->push_back({Time::GetFrameCount(), force, mode});
    // The record above keeps the vector as given, but a non-finite one must not reach Box2D.
    if (!std::isfinite(force.x) || !std::isfinite(force.y)) return;
    b2Body* body = _state->body;
    // A force on a missing or disabled body is dropped, not saved for when it comes back.
    if (body == nullptr || !body->IsEnabled()) return;
    // Read before the apply calls, which wake the body and would hide that it had been asleep.
    if (!body->IsAwake()) _state->sleepClockZero = true;
    if (mode == ForceMode2D::Impulse)
        body->ApplyLinearImpulseToCenter(physics::ToB2(force), true);
    else
        body->ApplyForceToCenter(physics::ToB2(force), true);
}

void Rigidbody2D::Awake() {
    // A second call must not make a second body.
    if (_state->body || _state->parked) return;
    SceneObject* object = GetSceneObject();
    if (object == nullptr) return;
    auto& world = physics::World();
    const Vector3 position = object->GetPosition();
    // The object's pose replaces any position or rotation set before this point, while velocity,
    // spin and the awake flag set earlier carry over into the new body.
    _state->position = {position.x, position.y};
    _state->rotation = object->GetEulerAngles().z;
    physics::MakeBody(world, *_state, physics::ToB2(_state->position), _state->rotation * physics::DegreesToRadians,
                      physics::ToB2(_state->velocity), _state->angularVelocity * physics::DegreesToRadians,
                      _state->awake);
    // The object is where the body starts: nothing to write until it moves.
    _state->written = true;
    _state->writtenPosition = _state->body->GetPosition();
    _state->writtenAngle = _state->body->GetAngle();
    physics::AddBody(world, *_state);
}

void Rigidbody2D::OnEnable() {
    _state->live = true;
    RefreshEnabled();
}

void Rigidbody2D::OnDisable() {
    _state->live = false;
    RefreshEnabled();
}

void Rigidbody2D::OnDestroy() {
    _state->live = false;
    physics::WorldState* world = physics::CurrentWorld();
    if (world == nullptr) {
        // A Box2D world owns its bodies, so without a world the pointer is dropped and not read.
        _state->body = nullptr;
        return;
    }
    physics::RemoveBody(*world, *_state);
    if (_state->parked) {
        // From here the getters use the plain fields, so the parked motion is copied into them,
        // with angles turned back into degrees.
        _state->parked = false;
        _state->position = physics::FromB2(_state->parkedPosition);
        _state->rotation = _state->parkedAngle * physics::RadiansToDegrees;
        _state->velocity = physics::FromB2(_state->parkedVelocity);
        _state->angularVelocity = _state->parkedAngularVelocity * physics::RadiansToDegrees;
        _state->awake = _state->parkedAwake;
        return;
    }
    if (_state->body == nullptr) return;
    // Keep the last values for reads after the body has gone.
    b2Body* body = _state->body;
    _state->position = physics::FromB2(body->GetPosition());
    _state->rotation = body->GetAngle() * physics::RadiansToDegrees;
    _state->velocity = physics::FromB2(body->GetLinearVelocity());
    _state->angularVelocity = body->GetAngularVelocity() * physics::RadiansToDegrees;
    _state->awake = body->IsAwake();
    // Cleared before DestroyBody, so that code called back during the destruction finds no body
    // here.
    _state->body = nullptr;
    world->world.DestroyBody(body);  // its springs go too (JointListener)
}

// The body is on only while both flags hold: setting Simulated on a disabled component changes
// nothing until OnEnable. Before Awake the flags are just stored.
void Rigidbody2D::RefreshEnabled() noexcept {
    if (_state->body == nullptr && !_state->parked) return;
    if (physics::WorldState* world = physics::CurrentWorld())
        physics::SetBodyEnabled(*world, *_state, _state->simulated && _state->live);
    else if (_state->body)
        _state->body->SetEnabled(_state->simulated && _state->live);
}

}  // namespace platform
