/*
 * Registers the component's one animation on awake and plays that registered animation on request.
 */
#include "game/puzzle/views/KoOneStateAnimator.h"

#include <exception>

#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoYield.h"

void KoOneStateAnimator::DoAwake() {
    VoPlayableAnimator::DoAwake();
    try {
        _instantiatedAnimation = AddAnimation(AnimationName, Animation);
    } catch (const std::exception& error) {
        // Reported by the registration's own assertion; nothing is registered.
        VoDebug::LogException(&error, this);
    }
}

VoYieldInstruction* KoOneStateAnimator::StartAnimation(float startDelay) {
    // Before awake, or after a failed registration, the caller gets a wait that ends at once.
    if (!_instantiatedAnimation.IsValid()) return VoYield::ContinueImmediately().Get();
    return VoPlayableAnimator::StartAnimation(_instantiatedAnimation, startDelay, startDelay <= 0.0f);
}
