// The components that effect templates carry: the particle effect that
// switches its object off when done, particle attraction and the ambient colours.

#include <algorithm>
#include <cmath>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/ParticleAttraction.h"
#include "engine/presentation/SetAmbientColor.h"
#include "engine/presentation/VoDisableParticleEffectWhenFinished.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/World.h"

// -- disable when finished ------------------------------------------------------------------------

void VoDisableParticleEffectWhenFinished::DoAwake() {
    _particle = GetSceneObject()->GetComponentInChildren<platform::ParticleSystem>(true);
    VoAssert::IsNotNull(_particle.Get(), "No particle system found on sceneObject {0}.", GetSceneObject()->GetName(),
                        {}, {}, this);
}

void VoDisableParticleEffectWhenFinished::DoStart() {
    // The loop holds a weak reference, so it does not keep the component alive; once the lock
    // fails, the loop ends itself.
    std::weak_ptr<VoDisableParticleEffectWhenFinished> weak = WeakSelf<VoDisableParticleEffectWhenFinished>();
    VoUpdateLoop body = [weak]() -> VoYieldInstruction* {
        auto self = VoLockLive(weak);
        if (!self) return VoYield::Stop();
        platform::ParticleSystem* particle = self->_particle.Get();
        // A system that is missing, or not playing at the first check, takes the same path as a
        // finished one: the object is switched off at once.
        if (particle != nullptr && particle->IsPlaying()) return VoYield::Continue();
        if (platform::SceneObject* object = self->GetSceneObject()) object->SetActive(false);
        return VoYield::Stop();
    };
    StartLoop(std::move(body), "Check Is Particle Finished", false, VoLoopPhase::Update);
}

// -- attraction -----------------------------------------------------------------------------------

namespace {

// Floor for the divisor in WeightForAge, so an accelerationTime of 0 gives a very short ramp
// instead of a division by zero.
constexpr float MinimumAccelerationTime = 0.016666668f;

// Turns unit vector from towards unit vector to by t of the angle between them.
platform::Vector3 SlerpUnit(platform::Vector3 from, platform::Vector3 to, float t) {
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
    // return NaN.
    const float cosAngle = std::clamp(platform::Vector3::Dot(from, to), -1.0f, 1.0f);
    const float angle = std::acos(cosAngle);
    // Nearly parallel vectors leave nothing to turn, and their sine would be a divisor close to
    // zero below.
    if (angle < 1e-6f) return from;
    const float sinAngle = std::sin(angle);
    if (sinAngle < 1e-6f) {
        // Opposite directions: turn about any axis at right angles to from.
        platform::Vector3 axis = platform::Vector3::Cross(from, platform::Vector3::Up());
        // The first cross product vanishes when from points along the up axis; the right axis is
        // then perpendicular to it and serves instead.
        if (axis.Magnitude() < 1e-6f) axis = platform::Vector3::Cross(from, platform::Vector3::Right());
        axis = axis.Normalized();
        const platform::Vector3 side = platform::Vector3::Cross(axis, from);
        // from and side are perpendicular unit vectors, so this sum stays of length 1 while it
        // turns by t of the angle.
        return from * std::cos(t * angle) + side * std::sin(t * angle);
    }
    // For vectors 90 degrees apart and t = 0.5, both factors are sin 45 / sin 90, about 0.707,
    // which gives a unit vector at 45 degrees to each.
    return from * (std::sin((1.0f - t) * angle) / sinAngle) + to * (std::sin(t * angle) / sinAngle);
}

}  // namespace

void ParticleAttraction::Awake() {
    _particleSystem = GetSceneObject()->GetComponent<platform::ParticleSystem>();
    // A target assigned directly wins over the name. If the name finds nothing here, Update
    // searches again on each frame until it does.
    if (!attractionTarget) FindTarget();
}

void ParticleAttraction::FindTarget() {
    if (attractionTargetName.empty()) return;
    if (auto found = platform::World::Find(attractionTargetName)) attractionTarget = found;
}

float ParticleAttraction::WeightForAge(float age) const {
    if (age < attractionDelay) return 0.0f;
    // Age counts from birth, not from the end of the delay. With delay 0.5, acceleration time 2
    // and force 1, the weight is 0 at age 0.4, 0.25 at 0.5 and 1 from age 2 on.
    return attractionForce * std::min(1.0f, age / std::max(MinimumAccelerationTime, accelerationTime));
}

void ParticleAttraction::Update() {
    if (!_particleSystem) _particleSystem = GetSceneObject()->GetComponent<platform::ParticleSystem>();
    if (!attractionTarget) FindTarget();
    platform::SceneObject* target = attractionTarget.Get();
    platform::ParticleSystem* particles = _particleSystem.Get();
    if (target == nullptr || particles == nullptr || !particles->IsPlaying()) return;

    const int count = particles->GetParticles(_particles);
    const platform::Vector3 targetPosition = target->GetPosition();
    for (int i = 0; i < count; ++i) {
        platform::Particle& particle = _particles[static_cast<size_t>(i)];
        const float age = particle.startLifetime - particle.remainingLifetime;
        if (age < attractionDelay) continue;
        const float speed = particle.velocity.Magnitude();
        const platform::Vector3 toTarget = targetPosition - particle.position;
        // A zero-length vector has no direction to normalise, so a resting particle, or one
        // exactly on the target, keeps its velocity.
        if (speed <= 0.0f || toTarget.Magnitude() <= 0.0f) continue;
        // The force may exceed 1, but the turn may not overshoot: a weight of 3 becomes 1, which
        // points the particle straight at the target.
        const float weight = std::clamp(WeightForAge(age), 0.0f, 1.0f);
        const platform::Vector3 heading = SlerpUnit(particle.velocity.Normalized(), toTarget.Normalized(), weight);
        // Only the heading changes; the speed stays as it was. The turn applies afresh to the
        // angle left each frame, so at weight 0.5 an angle of 90 degrees shrinks to 45, then 22.5,
        // if the direction to the target holds.
        particle.velocity = heading * speed;
    }
    // The loop edited entries of the _particles buffer, so the new velocities reach the system
    // only through this call.
    particles->SetParticles(_particles, count);
}

// -- ambient colours ------------------------------------------------------------------------------

void SetAmbientColor::Update() {
    // Each colour is sent only when its field differs from the last one sent, so an ambient colour
    // set elsewhere stays until the field here changes.
    if (ambientSkyColor != lastSkyColor) {
        lastSkyColor = ambientSkyColor;
        platform::RenderSettings::SetAmbientSkyColor(ambientSkyColor);
    }
    if (ambientEquatorColor != lastEquatorColor) {
        lastEquatorColor = ambientEquatorColor;
        platform::RenderSettings::SetAmbientEquatorColor(ambientEquatorColor);
    }
    if (ambientGroundColor != lastGroundColor) {
        lastGroundColor = ambientGroundColor;
        platform::RenderSettings::SetAmbientGroundColor(ambientGroundColor);
    }
}
