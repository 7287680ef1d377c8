/*
 * Holds two ways to run a scene view's transitions. In both, the start methods return an
 * instruction to wait on. The playable one registers its clips on waking, then picks clip, delay
 * and playing direction from the mode at each call, always deriving the speed from the one
 * recorded at registration. The state-machine one fires triggers and chooses its way out by
 * whether the in state has finished.
 */
#include "engine/presentation/VoTransitionAnimator.h"

#include <string>

#include "engine/core/base/VoArgumentOutOfRangeException.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoAnimatorExtensions.h"
#include "engine/presentation/VoTransitionAnimatorLegacy.h"
#include "platform/engine/Quaternion.h"

// -- playable transitions -------------------------------------------------------------------------

void VoTransitionAnimator::DoAwake() {
    VoPlayableAnimator::DoAwake();
    SkipEngineFramesOnStart = 2;
    // Registration happens once, while the start and set methods read Mode again on each call. A
    // mode changed after waking can therefore select a clip that was not registered.
    switch (Mode) {
        case TransitionMode::InOnly:
        case TransitionMode::InReversedForOut: RegisterInClip(); break;
        case TransitionMode::OutOnly: RegisterOutClip(); break;
        case TransitionMode::InAndOut:
            RegisterInClip();
            RegisterOutClip();
            break;
        default: throw VoArgumentOutOfRangeException("Mode", static_cast<int64_t>(Mode));
    }
}

void VoTransitionAnimator::RegisterInClip() {
    VoAssert::IsTrue(InAnimation.HasAnimation(), "Empty 'In Animation' field in inspector");
    _inClip = AddAnimation(InClipName, InAnimation);
    // Recorded before any reversal. Negating this value rather than the current speed keeps
    // repeated ways out from flipping direction: 1.5 becomes -1.5 each time.
    if (_inClip.IsValid()) _initialInAnimSpeed = _inClip.GetSpeed();
}

void VoTransitionAnimator::RegisterOutClip() {
    VoAssert::IsTrue(OutAnimation.HasAnimation(), "Empty 'Out Animation' field in inspector");
    _outClip = AddAnimation(OutClipName, OutAnimation);
}

void VoTransitionAnimator::RestoreInSpeed() {
    if (_inClip.IsValid()) _inClip.SetSpeed(_initialInAnimSpeed);
}

VoYieldInstruction* VoTransitionAnimator::StartTransitionIn() {
    if (Mode == TransitionMode::OutOnly) return VoYield::ContinueImmediately();
    // The last way out may have left the in clip at negative speed.
    RestoreInSpeed();
    return StartAnimation(_inClip, InDelay, true);
}

VoYieldInstruction* VoTransitionAnimator::StartTransitionOut() {
    switch (Mode) {
        case TransitionMode::InOnly: return VoYield::ContinueImmediately();
        case TransitionMode::InReversedForOut:
            if (_inClip.IsValid()) _inClip.SetSpeed(-_initialInAnimSpeed);
            // The reversed way out is still the in clip, so it waits InDelay; OutDelay has no
            // effect in this mode.
            return StartAnimation(_inClip, InDelay, true);
        default: return StartAnimation(_outClip, OutDelay, true);
    }
}

void VoTransitionAnimator::SetTransitionIn() {
    if (Mode == TransitionMode::OutOnly) return;
    RestoreInSpeed();
    SetAnimationToEnd(_inClip);
}

void VoTransitionAnimator::SetTransitionOut() {
    switch (Mode) {
        case TransitionMode::InOnly: return;
        case TransitionMode::InReversedForOut:
            RestoreInSpeed();
            // The out pose is where the in clip begins. The speed is restored first so that the
            // clip is not left running backwards.
            SetAnimationToBeginning(_inClip);
            return;
        default: SetAnimationToEnd(_outClip); return;
    }
}

// -- state-machine transitions --------------------------------------------------------------------

const int32_t VoTransitionAnimatorLegacy::InHash = VoAnimator::StringToHash(InTrigger);
const int32_t VoTransitionAnimatorLegacy::OutHash = VoAnimator::StringToHash(OutTrigger);
const int32_t VoTransitionAnimatorLegacy::OutReverseHash = VoAnimator::StringToHash(OutReversedTrigger);
const int32_t VoTransitionAnimatorLegacy::IdleHash = VoAnimator::StringToHash(IdleName);

void VoTransitionAnimatorLegacy::DoValidate() { VoAssert::IsNotNull(_animator.Get()); }

void VoTransitionAnimatorLegacy::DoAwake() { VoControllerAnimator::DoAwake(); }

VoYieldInstruction* VoTransitionAnimatorLegacy::StartTransitionIn() { return StartAnimation(InTrigger, _inDelay); }

VoYieldInstruction* VoTransitionAnimatorLegacy::StartTransitionOut() {
    // InHash serves as both trigger and state name here, so the state in the controller has to be
    // called "Transition_In" too.
    if (VoAnimatorExtensions::IsStateFinished(_animator.Get(), InHash, 0)) return StartAnimation(OutHash, _outDelay);
    // At a speed of about 0 the reversed state would not advance. Other speeds are kept.
    if (platform::Approximately(GetSpeed(), 0.0f)) SetSpeed(1.0f);
    return StartAnimation(OutReverseHash, _outDelay);
}

// A hash cannot be turned back into text, so it is compared with the four known ones.
std::string VoTransitionAnimatorLegacy::HashToTransitionName(int32_t hash) {
    if (hash == IdleHash) return IdleName;
    if (hash == InHash) return InTrigger;
    if (hash == OutHash) return OutTrigger;
    if (hash == OutReverseHash) return OutReversedTrigger;
    return "unknown";
}
