/*
 * Animates the local scale of its own scene object in two phases told apart by _landingTime: zero
 * or more while falling, -1 once landed. Animate sets up the fall and starts the loop, and
 * DoUpdate then works out each step from the clock. _maxAmplitude carries the peak stretch of the
 * fall into the wobble, where damping wears it down until the loop stops.
 */
#include "game/puzzle/views/KoGemSquishController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoYield.h"
#include "game/puzzle/views/KoGemSquishSettings.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/SceneObject.h"

namespace {

constexpr float SettledAmplitude = 0.002f;

float Now() noexcept { return static_cast<float>(platform::AnimationClock::GetTime()); }

}  // namespace

void KoGemSquishSettings::OnValidate() const {
    if (FallingStretchRate > 0.0f) {
        VoAssert::IsTrue(LandedStretchRate > 0.0f,
                         "If there is squishing on fall, there must also be squishing on land, or the gem won't "
                         "return to a normal aspect ratio.",
                         {}, {}, {}, this);
        VoAssert::IsTrue(
            Damping > 0.0f,
            "If there is squishing on fall, there must also be damping, or the gem won't stop wiggling ever.", {}, {},
            {}, this);
    }
}

void KoGemSquishController::DoStart() { _hasTransform = GetSceneObject() != nullptr; }

platform::SceneObject* KoGemSquishController::Target() const noexcept {
    return _hasTransform ? GetSceneObject() : nullptr;
}

bool KoGemSquishController::IsAnimating() const noexcept {
    const VoLoopHandle* handle = UpdateLoopHandle();
    return handle != nullptr && handle->Playing();
}

void KoGemSquishController::Animate(float dropTime, std::shared_ptr<const KoGemSquishSettings> settings,
                                    float distanceFactor) {
    if (!VoAssert::AssertIsNotNull(settings.get(), {}, {}, {}, {}, this)) return;
    // Callers pass the root of a drop distance; a factor of 0 would stretch without bound.
    _distanceFactor = std::isfinite(distanceFactor) && distanceFactor > 0.0f ? distanceFactor : 1.0f;
    _settings = std::move(settings);
    // Animate may come before DoStart, so the flag is checked again here.
    if (!_hasTransform) _hasTransform = GetSceneObject() != nullptr;
    if (platform::SceneObject* target = Target()) target->SetLocalScale({1.0f, 1.0f, 1.0f});
    const float now = Now();
    _fallingStartTime = now;
    _landingTime = now + dropTime;
    // This is the stretch the fall reaches at the landing time. A rate of 0.4, a drop of 0.5 and a
    // factor of 2 give 0.1, so the gem lands at 0.9 by 1.1.
    _maxAmplitude = _settings->FallingStretchRate * dropTime / _distanceFactor;
    _gettingTaller = true;
    StartUpdateLoop(false);
}

VoYieldInstruction* KoGemSquishController::DoUpdate() {
    platform::SceneObject* target = Target();
    if (target == nullptr || _settings == nullptr) return VoYield::Stop();
    const float now = Now();
    const float dt = platform::AnimationClock::GetDeltaTime();

    if (_landingTime >= 0.0f) {
        if (now < _landingTime) {
            const float s = (now - _fallingStartTime) * _settings->FallingStretchRate / _distanceFactor;
            target->SetLocalScale({1.0f - s, 1.0f + s, 1.0f});
            return VoYield::Continue();
        }
        // Frames seldom hit the landing time exactly, so the peak is set outright. The wobble
        // starts in the same step, towards wide, because the gem is at its tallest.
        target->SetLocalScale({1.0f - _maxAmplitude, 1.0f + _maxAmplitude, 1.0f});
        _landingTime = -1.0f;
        _gettingTaller = false;
    }

    // Snapping to 1 removes the small remainder that the stepwise wobble leaves.
    if (_maxAmplitude < SettledAmplitude) {
        target->SetLocalScale({1.0f, 1.0f, 1.0f});
        return VoYield::Stop();
    }
    _maxAmplitude = std::max(_maxAmplitude - dt * _settings->Damping, 0.0f);
    const platform::Vector3 scale = target->GetLocalScale();
    // The direction turns once the growing axis passes the damped amplitude: at 0.1, a widening
    // gem turns when x exceeds 1.1. As the amplitude shrinks, the turns come at smaller stretches.
    if ((_gettingTaller && scale.y - 1.0f > _maxAmplitude) || (!_gettingTaller && scale.x - 1.0f > _maxAmplitude))
        _gettingTaller = !_gettingTaller;
    const float d = dt * _settings->LandedStretchRate;
    if (_gettingTaller)
        target->SetLocalScale({scale.x - d, scale.y + d, 1.0f});
    else
        target->SetLocalScale({scale.x + d, scale.y - d, 1.0f});
    return VoYield::Continue();
}
