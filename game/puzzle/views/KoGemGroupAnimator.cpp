#include "game/puzzle/views/KoGemGroupAnimator.h"

#include <limits>

#include "game/puzzle/views/KoGemGroupView.h"

using State = KoGemGroupAnimator::AnimationState;

namespace {

constexpr State kFades[] = {State::FadingIn, State::FadingOut, State::FadingInReels, State::FadingOutReels};

}  // namespace

bool KoGemGroupAnimator::IsSlideState(AnimationState state) noexcept {
    return state == State::Dropping || state == State::FlyingToBoard || state == State::FalseMovingUp ||
           state == State::FalseMovingDown || state == State::BadShift || state == State::DisplacedByShifter;
}

bool KoGemGroupAnimator::IsFadeState(AnimationState state) noexcept {
    return state == State::FadingIn || state == State::FadingOut || state == State::FadingInReels ||
           state == State::FadingOutReels;
}

void KoGemGroupAnimator::DoAwake() {
    AddAnimationEndedListener(
        [this](const VoPlayableAnimation& animation, bool) { AnimationStoppedCallback(animation); });
    KoStateAnimator::DoAwake();
    VoAssert::IsNotNull(MasterSlider(), "Empty 'MasterSlider' field in inspector", {}, {}, {}, this);
    // Registered now, so that SetFadeDuration finds them.
    for (State fade : kFades) RegisterAnimation(fade);
}

void KoGemGroupAnimator::OnLookup(AnimationState state, VoPlayableAnimation& handle) {
    // With no slide running there is no length to fit to: the speed stays.
    if (IsSlideState(state))
        if (VoSlider* slider = MasterSlider()) FitSpeed(handle, slider->GetRemainingSlideTime());
}

void KoGemGroupAnimator::SetFadeDuration(float duration) {
    for (State fade : kFades) {
        const VoPlayableAnimation& handle = Registered(fade);
        if (!handle.IsValid()) continue;
        if (duration > 0.0f) {
            handle.SetSpeed(static_cast<float>(handle.BaseDuration) / duration);
        } else {
            handle.SetSpeed(std::numeric_limits<float>::max());
        }
    }
}

void KoGemGroupAnimator::EnableFader(bool enable) {
    if (KoGemGroupView* view = GroupView()) view->EnableFader(enable);
}

void KoGemGroupAnimator::BeforeStart(AnimationState state) {
    if (IsFadeState(state)) EnableFader(true);
}

void KoGemGroupAnimator::AfterStart(AnimationState state) {
    // A fade that cut short another fade has just heard that one stop: keep the fader running.
    if (IsFadeState(state)) EnableFader(true);
}

void KoGemGroupAnimator::BeforeQueue(AnimationState state) {
    if (state == State::FadingIn || state == State::FadingOut) EnableFader(true);
}

bool KoGemGroupAnimator::IsFadeAnimation(const VoPlayableAnimation& animation) const {
    for (State fade : kFades)
        if (Registered(fade).IsValid() && animation == Registered(fade)) return true;
    return false;
}

void KoGemGroupAnimator::AnimationStoppedCallback(const VoPlayableAnimation& animation) {
    if (!(animation == Registered(State::FadingIn)) && !(animation == Registered(State::FadingOut))) return;
    if (!Registered(State::FadingIn).IsValid() && !Registered(State::FadingOut).IsValid()) return;
    for (State fade : kFades)
        if (Registered(fade).IsValid() && HasQueuedAnimation(Registered(fade))) return;
    // The queue hands on before the listeners hear of the stop: a fade that
    // has just started from it still needs the fader.
    if (IsAnimating() && !(CurrentAnimation() == animation) && IsFadeAnimation(CurrentAnimation())) return;
    EnableFader(false);
}
