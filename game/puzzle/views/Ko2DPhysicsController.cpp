/*
 * Checks fling values and runs one timed fling of a 2-D body. RunPhysics stamps the start time,
 * loads the body and starts the update loop; DoUpdate then watches the clock and takes the body
 * out of the simulation once Duration has passed. The start time doubles as the running flag: a
 * negative value means idle, so both ways of ending a fling set it back to -1.
 */
#include "game/puzzle/views/Ko2DPhysicsController.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoYield.h"
#include "game/puzzle/views/Ko2DPhysicsSettings.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

namespace {

float Now() noexcept { return static_cast<float>(platform::AnimationClock::GetTime()); }

// Equal bounds pass, so a range may be narrowed to one fixed value.
void CheckValues(float xMin, float xMax, float angularMin, float angularMax, float duration,
                 const platform::EngineObject* context) {
    VoAssert::IsTrue(xMin <= xMax, {}, {}, {}, {}, context);
    VoAssert::IsTrue(angularMin <= angularMax, {}, {}, {}, {}, context);
    VoAssert::IsTrue(duration >= 0.0f, {}, {}, {}, {}, context);
}

}  // namespace

void Ko2DPhysicsSettings::OnValidate() const {
    CheckValues(XVelocityMin, XVelocityMax, AngularVelocityMin, AngularVelocityMax, Duration, this);
}

void Ko2DPhysicsController::ApplySettings(const Ko2DPhysicsSettings& settings) {
    XVelocityMin = settings.XVelocityMin;
    XVelocityMax = settings.XVelocityMax;
    YVelocity = settings.YVelocity;
    AngularVelocityMin = settings.AngularVelocityMin;
    AngularVelocityMax = settings.AngularVelocityMax;
    GravityMultiplier = settings.GravityMultiplier;
    LinearDrag = settings.LinearDrag;
    Duration = settings.Duration;
}

void Ko2DPhysicsController::DoValidate() {
    CheckValues(XVelocityMin, XVelocityMax, AngularVelocityMin, AngularVelocityMax, Duration, this);
}

void Ko2DPhysicsController::DoAwake() {
    VoLoopBehaviour::DoAwake();
    platform::Rigidbody2D* body = _physicsBody.Get();
    VoAssert::AssertIsNotNull(body, {}, {}, {}, {}, this);
    // A piece at rest is not moved by physics.
    if (body != nullptr) body->SetSimulated(false);
}

void Ko2DPhysicsController::RunPhysics() {
    // Written as a negated comparison so that a NaN duration is refused as well. A fling already
    // running is left as it is.
    if (!(Duration > 0.0f)) return;
    platform::Rigidbody2D* body = _physicsBody.Get();
    if (!VoAssert::AssertIsNotNull(body, {}, {}, {}, {}, this)) return;
    _startTime = Now();
    // The body starts from where the piece is shown now, not from where an earlier fling left it.
    if (platform::SceneObject* object = GetSceneObject()) {
        const platform::Vector3 position = object->GetPosition();
        body->SetPosition({position.x, position.y});
    }
    const float xVelocity = platform::Random::Range(XVelocityMin, XVelocityMax);
    body->SetVelocity({xVelocity, YVelocity});
    body->SetAngularVelocity(platform::Random::Range(AngularVelocityMin, AngularVelocityMax));
    body->SetDrag(LinearDrag);
    body->SetGravityScale(GravityMultiplier);
    // Switched on last, so the body enters the simulation with the complete set of new values.
    body->SetSimulated(true);
    StartUpdateLoop(false);
}

void Ko2DPhysicsController::StopPhysics() {
    _startTime = -1.0f;
    if (platform::Rigidbody2D* body = _physicsBody.Get()) body->SetSimulated(false);
    StopUpdateLoop();
}

float Ko2DPhysicsController::GetRemainingRunTime() const noexcept {
    // With Duration 2 and a start at 10, time 11.5 gives 0.5 and time 13 gives 0 rather than -1.
    const float remaining = Duration - (Now() - _startTime);
    return remaining > 0.0f ? remaining : 0.0f;
}

VoYieldInstruction* Ko2DPhysicsController::DoUpdate() {
    if (_startTime < 0.0f) return VoYield::Stop();
    if (Now() - _startTime >= Duration) {
        _startTime = -1.0f;
        if (platform::Rigidbody2D* body = _physicsBody.Get()) body->SetSimulated(false);
        return VoYield::Stop();
    }
    return VoYield::Continue();
}
