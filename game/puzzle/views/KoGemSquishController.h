#pragma once
// Stretches a falling gem group thin and tall, lands it at its greatest
// stretch, then wobbles it between tall and wide with a shrinking amplitude
// until it is back at exactly (1, 1, 1). Only x and y of the local scale change.
//
//     squish->Animate(dropTime, settings, std::sqrt(dropDistance));

#include <memory>

#include "engine/core/scenes/VoLoopBehaviour.h"

class KoGemSquishSettings;
namespace platform {
class SceneObject;
}

class KoGemSquishController : public VoLoopBehaviour {
public:
    // A distance factor of 0 or less (or not finite) is taken as 1.
    void Animate(float dropTime, std::shared_ptr<const KoGemSquishSettings> settings, float distanceFactor);

    bool IsAnimating() const noexcept;
    float GetAmplitude() const noexcept { return _maxAmplitude; }
    bool IsGettingTaller() const noexcept { return _gettingTaller; }

protected:
    void DoValidate() override {}
    void DoAwake() override { VoLoopBehaviour::DoAwake(); }
    void DoStart() override;
    bool StartOnAwake() const override { return false; }
    VoYieldInstruction* DoUpdate() override;

private:
    platform::SceneObject* Target() const noexcept;

    std::shared_ptr<const KoGemSquishSettings> _settings;
    float _maxAmplitude = 0.0f;
    bool _gettingTaller = false;
    float _landingTime = -1.0f;
    float _fallingStartTime = -1.0f;
    float _distanceFactor = 1.0f;
    bool _hasTransform = false;
};
