/*
 * Plays a widget's transitions from up to two clips registered at wake according to the mode. A
 * clip that is absent or could not be registered stays an invalid handle, and the later calls test
 * for that, so its transition continues at once after starting its sound. In InReversedForOut the
 * out transition is the in clip played backwards, by flipping the sign of its speed.
 */
#include "game/puzzle/views/KoInOutAnimator.h"

#include <exception>
#include <string>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoExceptions.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoSoundManager.h"

void KoInOutAnimator::DoAwake() {
    VoPlayableAnimator::DoAwake();
    switch (Mode) {
        case TransitionMode::InOnly:
        case TransitionMode::InReversedForOut:
            _inClip = Register(InAnimation, InClipName, "Empty 'In Animation' field in inspector");
            break;
        case TransitionMode::OutOnly:
            _outClip = Register(OutAnimation, OutClipName, "Empty 'Out Animation' field in inspector");
            break;
        case TransitionMode::InAndOut:
            _inClip = Register(InAnimation, InClipName, "Empty 'In Animation' field in inspector");
            _outClip = Register(OutAnimation, OutClipName, "Empty 'Out Animation' field in inspector");
            break;
        default: throw VoArgumentOutOfRangeException("Mode", std::to_string(static_cast<int32_t>(Mode)));
    }
    // Taken once at wake, before a transition changes the sign. Later calls set plus or minus this
    // value rather than negating the current speed, so two outs in a row with a clip speed of 1.5
    // both run at -1.5.
    if (_inClip.IsValid()) _initialInAnimSpeed = _inClip.GetSpeed();
}

VoPlayableAnimation KoInOutAnimator::Register(const VoPlayableAnimationData& data, const char* name,
                                              const char* emptyMessage) {
    // An empty field is reported once, here; its transition then plays only its sound.
    if (!VoAssert::IsTrue(data.HasAnimation(), emptyMessage, {}, {}, {}, this)) return {};
    try {
        return AddAnimation(name, data);
    } catch (const std::exception& error) {
        VoDebug::LogException(&error, this);
        // The failure ends here: the wake goes on, and the invalid handle disables just this clip.
        return {};
    }
}

void KoInOutAnimator::PlaySound(const std::shared_ptr<VoAudioClip>& sound, float delay) {
    if (sound) VoSoundManager::Instance()->PlayClip(sound, delay);
}

VoYieldRef<> KoInOutAnimator::StartClip(const VoPlayableAnimation& clip, float delay) {
    if (!clip.IsValid()) return VoYield::ContinueImmediately();
    return StartAnimation(clip, delay, true);
}

VoYieldRef<> KoInOutAnimator::StartTransitionIn() {
    if (Mode == TransitionMode::InReversedForOut && _inClip.IsValid()) _inClip.SetSpeed(_initialInAnimSpeed);
    PlaySound(InAnimationSfx, InDelay);
    if (Mode == TransitionMode::OutOnly) return VoYield::ContinueImmediately();
    return StartClip(_inClip, InDelay);
}

VoYieldRef<> KoInOutAnimator::StartTransitionOut() {
    if (Mode == TransitionMode::InReversedForOut) {
        if (_inClip.IsValid()) _inClip.SetSpeed(-_initialInAnimSpeed);
        PlaySound(OutAnimationSfx, InDelay);
        return StartClip(_inClip, InDelay);
    }
    PlaySound(OutAnimationSfx, OutDelay);
    if (Mode == TransitionMode::InOnly) return VoYield::ContinueImmediately();
    return StartClip(_outClip, OutDelay);
}

void KoInOutAnimator::Pose(const VoPlayableAnimation& clip, bool atEnd) {
    if (!clip.IsValid()) return;
    if (atEnd) {
        SetAnimationToEnd(clip);
    } else {
        SetAnimationToBeginning(clip);
    }
}

void KoInOutAnimator::SetToInBeginning() { Pose(_inClip, false); }
void KoInOutAnimator::SetToInEnd() { Pose(_inClip, true); }

void KoInOutAnimator::SetToOutBeginning() {
    if (Mode == TransitionMode::InReversedForOut) {
        // Out runs the in clip from its end back to its start, so the beginning of out is the end
        // of in, and SetToOutEnd poses the same clip at its beginning.
        Pose(_inClip, true);
    } else {
        Pose(_outClip, false);
    }
}

void KoInOutAnimator::SetToOutEnd() {
    if (Mode == TransitionMode::InReversedForOut) {
        Pose(_inClip, false);
    } else {
        Pose(_outClip, true);
    }
}
