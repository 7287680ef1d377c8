/*
 * Plays queued animations one after another, while a direct start empties the queue first. Real
 * animations run on the base animator, whose stop notification pulls in the next entry; a no-op
 * clip started directly runs as a timed loop that pulls in the next entry when its time is up.
 * Both ways meet in StartHead. The animation and sound queues are filled and cleared together, so
 * that each sound stays with its entry.
 */
#include "engine/presentation/VoPlayableQueueableAnimator.h"

#include <stdexcept>

#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoOneShotTracks.h"
#include "engine/presentation/VoSoundManager.h"
#include "platform/engine/AnimationClock.h"

bool VoPlayableQueueableAnimator::IsNoop(const VoPlayableAnimation& animation) {
    return std::dynamic_pointer_cast<VoNoopClip>(animation.AnimationPeer) != nullptr;
}

VoYieldInstruction* VoPlayableQueueableAnimator::StartAnimation(int32_t hash, float startDelay, bool setFirstFrame) {
    // Must come before the start: stopping the playing animation reaches OnAnimationStopped, which
    // would otherwise start a queued entry in between.
    CancelQueuedAnimations();
    VoPlayableAnimation animation = GetAnimation(hash);
    _currentAnimationName = animation.Name();
    return StartDirect(animation, startDelay, setFirstFrame);
}

VoYieldInstruction* VoPlayableQueueableAnimator::StartAnimation(std::string_view name, float startDelay,
                                                                bool setFirstFrame) {
    CancelQueuedAnimations();
    VoPlayableAnimation animation = GetAnimation(StringToHash(name));
    _currentAnimationName = animation.Name();
    if (IsNoop(animation)) return StartDirect(animation, startDelay, setFirstFrame);
    // Goes through the virtual hash overload, which repeats the cancel and the lookup with the
    // same result.
    return StartAnimation(StringToHash(name), startDelay, setFirstFrame);
}

VoYieldInstruction* VoPlayableQueueableAnimator::StartAnimation(const VoPlayableAnimation& animation, float startDelay,
                                                                bool setFirstFrame) {
    _currentAnimationName = animation.Name();
    CancelQueuedAnimations();
    return StartDirect(animation, startDelay, setFirstFrame);
}

VoYieldInstruction* VoPlayableQueueableAnimator::StartDirect(const VoPlayableAnimation& animation, float startDelay,
                                                             bool setFirstFrame) {
    auto noop = std::dynamic_pointer_cast<VoNoopClip>(animation.AnimationPeer);
    if (!noop) return VoPlayableAnimator::StartAnimation(animation, startDelay, setFirstFrame);
    // The wait replaces whatever plays, be it an earlier fake play or a real animation.
    StopActiveAnimation(false);
    const double length = noop->GetDuration();
    // Nothing to wait for, so no fake play begins. The negated test also treats a delay that is
    // not a number as none.
    if (!(startDelay > 0.0f) && length <= 0.0) return VoYield::ContinueImmediately();
    // Speed scales the length but not the delay: length 3, speed 2 and delay 1 give
    // GameSeconds(1.5) + 1.
    const float seconds =
        platform::AnimationClock::GameSeconds(static_cast<float>(length) / static_cast<float>(animation.GetSpeed())) +
        startDelay;
    FakePlay(seconds);
    // The caller's wait is separate from the fake play loop, though both get the same number of
    // seconds.
    return VoYield::WaitForSeconds(seconds);
}

void VoPlayableQueueableAnimator::FakePlay(float seconds) {
    // Stored before the loop starts, because the loop's first step reads it.
    _fakePlayingDuration = seconds;
    // Made once, on first use (it needs the component's weak self), and reused by every fake play.
    if (!_fakePlayingSwitchLoop) {
        // A strong pointer here would make the animator own itself through its own member and
        // never be freed.
        std::weak_ptr<VoPlayableQueueableAnimator> weak = WeakSelf<VoPlayableQueueableAnimator>();
        _fakePlayingSwitchLoop = [weak](int32_t caseNumber) -> VoYieldInstruction* {
            auto self = VoLockLive(weak);
            return self ? self->FakePlayingSwitchLoop(caseNumber) : VoYield::Stop().Get();
        };
    }
    // Dropped first, so that if the new loop ends at once the animator does not go on counting as
    // animating because of the old handle.
    _fakePlayingHandle.reset();
    VoLoopHandlePtr handle = StartLoop(VoSwitchLoop(_fakePlayingSwitchLoop),
                                       "Vo Playable queueable animator -> Fake playing", true, VoLoopPhase::Update)
                                 .CreateHandlePtr();
    // A fake play of no time (zero-length mode, a speed that is negative or
    // not a number) ends in its immediate first step, before its handle is
    // kept: keeping it would count as animating for good and hold the queue.
    if (handle && handle->Playing()) _fakePlayingHandle = std::move(handle);
}

VoYieldInstruction* VoPlayableQueueableAnimator::FakePlayingSwitchLoop(int32_t caseNumber) {
    switch (caseNumber) {
        case 0: return VoYield::WaitForSeconds(_fakePlayingDuration) + VoYield::SwitchCase(1);
        case 1:
            // Runs while the handle is still held, so IsAnimating is true and an animation queued
            // meanwhile is appended, not started from within this start.
            if (!_queuedAnimations.empty()) StartHead();
            _fakePlayingHandle.reset();
            return VoYield::Stop();
        default:
            throw std::runtime_error("Unexpected state=" + std::to_string(caseNumber) +
                                     "; Context=" + VoDebug::ParamToString(this));
    }
}

void VoPlayableQueueableAnimator::StartHead() {
    // Skipped entries are taken in a loop, not by recursion, so a long run of
    // them cannot exhaust the stack; their sounds play after the entry that
    // starts, in queue order, as each is taken.
    int taken = 0;
    // With two zero-length no-ops, A and B queued, this takes three entries, starts A and leaves
    // B; the loop below then plays up to three sounds. Each entry is copied and popped before it
    // starts, so a stop raised by that start does not find it again.
    while (!_queuedAnimations.empty()) {
        VoPlayableAnimation animation = _queuedAnimations.front();
        _queuedAnimations.pop_front();
        ++taken;
        if (StartWithoutCancelling(animation)) break;
    }
    for (; taken > 0 && !_queuedAudioClips.empty(); --taken) {
        std::shared_ptr<VoAudioClip> sound = _queuedAudioClips.front();
        _queuedAudioClips.pop_front();
        // An empty sound has still been popped, which keeps the queues in step.
        if (sound) VoSoundManager::Instance()->PlayClip(sound, 0.0f);
    }
}

bool VoPlayableQueueableAnimator::StartWithoutCancelling(const VoPlayableAnimation& animation) {
    // Set for skipped entries too, so a run of nothing but skipped ones leaves the last one's
    // name.
    _currentAnimationName = animation.Name();
    if (auto noop = std::dynamic_pointer_cast<VoNoopClip>(animation.AnimationPeer);
        noop && noop->GetDuration() <= 0.0) {
        // Skipped; the next entry starts now, with the skipped entry's sound.
        return false;
    }
    // Calls the base directly, since this class's own override would empty the rest of the queue.
    // A no-op with a length takes this path too, not the fake play.
    VoYieldInstruction* wait = VoPlayableAnimator::StartAnimation(animation, 0.0f, true);
    // Nobody yields on this wait; the queue moves on through OnAnimationStopped instead.
    if (wait != nullptr) wait->Dispose();
    return true;
}

void VoPlayableQueueableAnimator::QueueAnimation(const VoPlayableAnimation& animation,
                                                 const std::shared_ptr<VoAudioClip>& sound) {
    _queuedAnimations.push_back(animation);
    _queuedAudioClips.push_back(sound);
    // An idle animator takes the new entry straight off the queue again, on the same path as later
    // ones.
    if (!IsAnimating()) StartHead();
}

void VoPlayableQueueableAnimator::QueueAnimation(int32_t hash, const std::shared_ptr<VoAudioClip>& sound) {
    // An unknown hash throws in GetAnimation before anything is queued.
    QueueAnimation(GetAnimation(hash), sound);
}

// The playing animation does not count, as it left the queue before it started.
bool VoPlayableQueueableAnimator::HasQueuedAnimation(const VoPlayableAnimation& animation) const {
    for (const auto& queued : _queuedAnimations)
        if (queued == animation) return true;
    return false;
}

bool VoPlayableQueueableAnimator::HasQueuedAnimation(std::string_view name) const {
    for (const auto& queued : _queuedAnimations)
        if (queued.Name() == name) return true;
    return false;
}

void VoPlayableQueueableAnimator::CancelQueuedAnimations() {
    _queuedAnimations.clear();
    _queuedAudioClips.clear();
}

bool VoPlayableQueueableAnimator::StopActiveAnimation(bool setToEnd) {
    // A fake play has no frame to set, so setToEnd is ignored, and OnAnimationStopped does not
    // run. Entries queued during it stay, and the next QueueAnimation on the idle animator starts
    // the oldest first.
    if (_fakePlayingHandle) {
        _fakePlayingHandle.reset();
        return true;
    }
    return VoPlayableAnimator::StopActiveAnimation(setToEnd);
}

// The base does not know of fake plays; without this check QueueAnimation would start entries in
// the middle of one.
bool VoPlayableQueueableAnimator::IsAnimating() const {
    if (_fakePlayingHandle) return true;
    return VoPlayableAnimator::IsAnimating();
}

// Ignores whether the animation was cut short, so an interrupting stop also moves the queue on.
// The next entry has already been started when the AnimationEnded listeners hear of the stop.
// AbortActiveAnimation skips callbacks and so leaves the queue waiting.
void VoPlayableQueueableAnimator::OnAnimationStopped(const VoPlayableAnimation&, bool) {
    if (!_queuedAnimations.empty()) StartHead();
}
