/*
 * Lets the dialogs play clips by number on a real VoPlayableAnimator. AddAnimation resolves an
 * authored string to animation data, registers it with the animator and stores the record and its
 * name at the same index of two vectors; that index is the clip number. The playing methods turn
 * the number back into a record through Record and pass it on if the record is valid and the
 * animator still exists. A clip must therefore be added before it can be started, and its number
 * stays good because entries are not removed.
 */
#include "game/dialogs/KoPlayableAnimatorSeam.h"

#include <exception>

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoYield.h"

KoPlayableAnimatorSeam::KoPlayableAnimatorSeam(const std::shared_ptr<VoPlayableAnimator>& animator, Resolver resolver)
    : _animator(animator), _resolver(std::move(resolver)) {}

// A resolver replaces the asset lookup completely, but it is not asked about an empty string.
// Empty data is the answer for "nothing found", which AddAnimation tests with HasAnimation.
VoPlayableAnimationData KoPlayableAnimatorSeam::Resolve(const std::string& animation) const {
    if (animation.empty()) return {};
    if (_resolver) return _resolver(animation);
    std::shared_ptr<platform::EngineObject> object = VoAssetDatabase::GetAsset(animation).engineObject;
    return object ? VoPlayableAnimationData(object, {}) : VoPlayableAnimationData();
}

// Hands out a number even when nothing could be registered. If the second of three names is
// unknown, index 1 holds an empty record and the third clip still gets 2.
IKoPlayableAnimator::Clip KoPlayableAnimatorSeam::AddAnimation(const std::string& name, const std::string& animation) {
    VoPlayableAnimation record;
    VoPlayableAnimator* animator = _animator.Get();
    const VoPlayableAnimationData data = Resolve(animation);
    if (animator != nullptr && data.HasAnimation()) {
        try {
            record = animator->AddAnimation(name, data);
        } catch (const std::exception& error) {
            // A clip that the animator refuses is logged and keeps its empty record, so the clips
            // after it can still be added.
            VoDebug::LogException(&error, animator);
        }
    }
    // Both vectors must grow together, since StartAnimation looks up the name by the clip's index.
    _clips.push_back(record);
    _names.push_back(name);
    return static_cast<Clip>(_clips.size() - 1);
}

VoPlayableAnimation KoPlayableAnimatorSeam::Record(Clip clip) const {
    // A negative number or one past the end gives the empty record, so callers need no range
    // check, just IsValid.
    if (clip < 0 || clip >= static_cast<Clip>(_clips.size())) return {};
    return _clips[static_cast<size_t>(clip)];
}

double KoPlayableAnimatorSeam::GetSpeed(Clip clip) const {
    const VoPlayableAnimation record = Record(clip);
    // A clip without a valid record reads as 1.0, whatever was passed to SetSpeed for it.
    return record.IsValid() ? record.GetSpeed() : 1.0;
}

void KoPlayableAnimatorSeam::SetSpeed(Clip clip, double speed) {
    const VoPlayableAnimation record = Record(clip);
    if (record.IsValid()) record.SetSpeed(speed);
}

VoYieldRef<> KoPlayableAnimatorSeam::StartAnimation(Clip clip, float startDelay, bool firstFrameAtOnce) {
    const VoPlayableAnimation record = Record(clip);
    VoPlayableAnimator* animator = _animator.Get();
    const std::string name =
        clip >= 0 && clip < static_cast<Clip>(_names.size()) ? _names[static_cast<size_t>(clip)] : std::string();
    // The name is needed just for this message. A missing clip or animator gives a yield that
    // continues at once, so a transition waiting on it does not hang.
    if (!VoAssert::IsTrue(animator != nullptr && record.IsValid(), "No animation set in inspector for {0}.", name))
        return VoYield::ContinueImmediately();
    return animator->StartAnimation(record, startDelay, firstFrameAtOnce);
}

void KoPlayableAnimatorSeam::StopActiveAnimation(bool setToEnd) {
    if (VoPlayableAnimator* animator = _animator.Get()) animator->StopActiveAnimation(setToEnd);
}

void KoPlayableAnimatorSeam::SetAnimationToBeginning(Clip clip) {
    const VoPlayableAnimation record = Record(clip);
    if (VoPlayableAnimator* animator = _animator.Get(); animator != nullptr && record.IsValid())
        animator->SetAnimationToBeginning(record);
}

void KoPlayableAnimatorSeam::SetAnimationToEnd(Clip clip) {
    const VoPlayableAnimation record = Record(clip);
    if (VoPlayableAnimator* animator = _animator.Get(); animator != nullptr && record.IsValid())
        animator->SetAnimationToEnd(record);
}

void KoPlayableAnimatorSeam::SetSkipEngineFramesOnStart(int frames) {
    if (VoPlayableAnimator* animator = _animator.Get()) animator->SetSkipEngineFramesOnStart(frames);
}
