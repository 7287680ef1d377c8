#pragma once
// Deactivates its object once the first run of its particle effect has
// stopped playing. It watches one run only: a reactivated object is not
// watched again.

#include "engine/core/scenes/VoComponent.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Ref.h"

class VoDisableParticleEffectWhenFinished : public VoComponent {
protected:
    void DoValidate() override {}
    void DoAwake() override;
    void DoStart() override;

private:
    platform::Ref<platform::ParticleSystem> _particle;
};
