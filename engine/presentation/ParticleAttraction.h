#pragma once
// Bends the flight of a particle effect's particles towards a target: a
// particle older than the delay turns its heading towards the target by a
// weight that ramps up with its age; its speed stays. Positions are taken as
// the effect reports them, so attracted effects simulate in world space.
// Without a particle system or a target it does nothing and keeps looking.

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

class ParticleAttraction : public platform::Component {
public:
    float attractionForce = 0.0f;
    // Seconds of particle age over which the weight ramps up (at least 1/60 s).
    float accelerationTime = 0.0f;
    float attractionDelay = 0.0f;
    platform::Ref<platform::SceneObject> attractionTarget;
    // Used when no target is set.
    std::string attractionTargetName;
    // Headless builds always play; kept for the scenes that set it.
    bool executeInEditMode = false;

    // The weight for a particle of that age (0 before the delay).
    float WeightForAge(float age) const;

protected:
    void Awake() override;
    void Update() override;

private:
    void FindTarget();

    platform::Ref<platform::ParticleSystem> _particleSystem;
    std::vector<platform::Particle> _particles;
};
