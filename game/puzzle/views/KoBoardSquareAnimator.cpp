/*
 * Registers the animations of one square, checks its hint markers and adjusts fade speed and
 * marker choice. DoAwake must run before SetFadeDuration has an effect, because the fades are
 * changed through the handles that registration creates. The markers are plain scene objects
 * switched on and off apart from the animation states.
 */
#include "game/puzzle/views/KoBoardSquareAnimator.h"

#include <limits>

namespace {

using State = KoBoardSquareAnimator::AnimationState;

// The squares' content relies on this order only through the assertion
// reports; it is kept as the content authors know it.
constexpr std::array<State, 24> RegistrationOrder{
    State::Visible,
    State::Hidden,
    State::FadingIn,
    State::FadingOut,
    State::BeingHammered,
    State::BeingHammeredCleanup,
    State::BeingHammeredRight,
    State::BeingHammeredRightCleanup,
    State::BeingHinted,
    State::BeingHintedIdle,
    State::BeingHintedCleanup,
    State::HitByBurst,
    State::HitBySuperwild,
    State::LaserTarget,
    State::LaserTargetCleanup,
    State::LaserTargetTemporary,
    State::ReelLaserGlow,
    State::ReelLaserGlowBoosted,
    State::ReelLaserHideGlow,
    State::ReelLaserHideGlowBoosted,
    State::Boosting,
    State::Boosted,
    State::Shot,
    State::ShotBoosted,
};

}  // namespace

void KoBoardSquareAnimator::DoAwake() {
    KoStateAnimator::DoAwake();
    for (State state : RegistrationOrder) RegisterAnimation(state);
    const std::pair<const platform::Ref<platform::SceneObject>*, const char*> markers[] = {
        {&_blueHint, "_blueHint"}, {&_greenHint, "_greenHint"},         {&_purpleHint, "_purpleHint"},
        {&_redHint, "_redHint"},   {&_orangeHint, "_orangeHint"},       {&_yellowHint, "_yellowHint"},
        {&_wildHint, "_wildHint"}, {&_colorlessHint, "_colorlessHint"}, {&_tappingHand, "_tappingHand"},
    };
    for (const auto& [marker, field] : markers)
        VoAssert::IsNotNull(marker->Get(), "Empty '{0}' field in inspector", field, {}, {}, this);
}

void KoBoardSquareAnimator::SetFadeDuration(float duration) {
    // Both fades are rescaled from their own base length, so repeated calls do not add up. A fade
    // without a valid handle is skipped.
    for (State fade : {State::FadingIn, State::FadingOut}) {
        const VoPlayableAnimation& handle = Registered(fade);
        if (!handle.IsValid()) continue;
        if (duration > 0.0f) {
            // A one-second animation asked to last 0.5 seconds plays at speed 2.
            handle.SetSpeed(static_cast<float>(handle.BaseDuration) / duration);
        } else {
            // Avoids dividing by zero; at this speed the fade is over practically as soon as it
            // starts.
            handle.SetSpeed(std::numeric_limits<float>::max());
        }
    }
}

void KoBoardSquareAnimator::SetHintColor(const KoGemGroup*, bool useTappingHandInstead) {
    for (const platform::Ref<platform::SceneObject>* marker :
         {&_blueHint, &_greenHint, &_purpleHint, &_redHint, &_orangeHint, &_yellowHint, &_wildHint, &_colorlessHint,
          &_tappingHand}) {
        // Everything goes dark before one marker is lit, so a marker left from an earlier hint
        // cannot stay beside the new one.
        if (platform::SceneObject* object = marker->Get()) object->SetActive(false);
    }
    platform::SceneObject* shown = useTappingHandInstead ? _tappingHand.Get() : _colorlessHint.Get();
    if (shown != nullptr) shown->SetActive(true);
}
