/*
 * Plays a widget's in and out transitions as clips on a playable animator. Awake registers the
 * clips the mode needs and keeps their handles; the start calls play the sound and return what to
 * wait for, and the SetTo calls jump to a clip's first or last pose. InReversedForOut uses the in
 * clip for both directions, so its out transition runs that clip at negative speed. Before Awake
 * no handle is set, and a start returns at once.
 */
#include "game/dialogs/KoDialogTransitionAnimator.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoExceptions.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoSoundManager.h"

void KoDialogTransitionAnimator::Awake() {
    // Without an animator both handles stay NoClip, which StartClip later skips.
    if (!VoAssert::IsNotNull(_animator.get(), "Expected object to not be null.", {}, {}, {}, this)) return;
    switch (Mode) {
        case TransitionMode::InOnly:
        // The reversed mode registers the in clip alone; OutAnimation is not read.
        case TransitionMode::InReversedForOut: RegisterIn(); break;
        case TransitionMode::OutOnly: RegisterOut(); break;
        case TransitionMode::InAndOut:
            RegisterIn();
            RegisterOut();
            break;
        default: throw VoArgumentOutOfRangeException("Mode", std::to_string(static_cast<int32_t>(Mode)));
    }
}

void KoDialogTransitionAnimator::RegisterIn() {
    VoAssert::IsTrue(!InAnimation.empty(), "Empty 'In Animation' field in inspector", {}, {}, {}, this);
    // Registered even when empty: the playable animator reports it again when it is started.
    _inClip = _animator->AddAnimation(InClipName, InAnimation);
    // Read once, before any out transition can negate it, so both directions derive from the same
    // value.
    _initialInAnimSpeed = _animator->GetSpeed(_inClip);
}

void KoDialogTransitionAnimator::RegisterOut() {
    VoAssert::IsTrue(!OutAnimation.empty(), "Empty 'Out Animation' field in inspector", {}, {}, {}, this);
    _outClip = _animator->AddAnimation(OutClipName, OutAnimation);
}

void KoDialogTransitionAnimator::PlaySound(const std::shared_ptr<VoAudioClip>& sound, float delay) {
    if (!sound) return;
    if (auto manager = VoSoundManager::Instance()) manager->PlayClip(sound, delay);
}

VoYieldRef<> KoDialogTransitionAnimator::StartClip(IKoPlayableAnimator::Clip clip, float delay) {
    if (!_animator || clip == IKoPlayableAnimator::NoClip) return VoYield::ContinueImmediately();
    return _animator->StartAnimation(clip, delay, true);
}

VoYieldRef<> KoDialogTransitionAnimator::StartTransitionIn() {
    // Undoes the negative speed an earlier out transition left: with an initial speed of 1.5, out
    // sets -1.5 and this restores 1.5.
    if (Mode == TransitionMode::InReversedForOut && _animator && _inClip != IKoPlayableAnimator::NoClip)
        _animator->SetSpeed(_inClip, _initialInAnimSpeed);
    PlaySound(InAnimationSfx, InDelay);
    // The sound has already been started, so an out-only widget can have an in sound with no clip
    // to wait for.
    if (Mode == TransitionMode::OutOnly) return VoYield::ContinueImmediately();
    return StartClip(_inClip, InDelay);
}

VoYieldRef<> KoDialogTransitionAnimator::StartTransitionOut() {
    if (Mode == TransitionMode::InReversedForOut) {
        // Negates the saved speed, not the current one, so two outs in a row both run at -1.5
        // instead of flipping back.
        if (_animator && _inClip != IKoPlayableAnimator::NoClip) _animator->SetSpeed(_inClip, -_initialInAnimSpeed);
        PlaySound(OutAnimationSfx, InDelay);
        return StartClip(_inClip, InDelay);
    }
    PlaySound(OutAnimationSfx, OutDelay);
    if (Mode == TransitionMode::InOnly) return VoYield::ContinueImmediately();
    return StartClip(_outClip, OutDelay);
}

void KoDialogTransitionAnimator::SetToInBeginning() {
    if (_animator) _animator->SetAnimationToBeginning(_inClip);
}

void KoDialogTransitionAnimator::SetToInEnd() {
    if (_animator) _animator->SetAnimationToEnd(_inClip);
}

void KoDialogTransitionAnimator::SetToOutBeginning() {
    if (!_animator) return;
    // Played backwards, the in clip starts the way out from its last pose.
    if (Mode == TransitionMode::InReversedForOut) {
        _animator->SetAnimationToEnd(_inClip);
    } else {
        _animator->SetAnimationToBeginning(_outClip);
    }
}

void KoDialogTransitionAnimator::SetToOutEnd() {
    if (!_animator) return;
    // For the same reason the way out finishes on the in clip's first pose.
    if (Mode == TransitionMode::InReversedForOut) {
        _animator->SetAnimationToBeginning(_inClip);
    } else {
        _animator->SetAnimationToEnd(_outClip);
    }
}

void KoDialogTransitionAnimator::SetSkipEngineFramesOnStart(int frames) {
    if (_animator) _animator->SetSkipEngineFramesOnStart(frames);
}
