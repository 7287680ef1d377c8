#pragma once
// A playable animator with a first-in first-out queue of animations and a
// parallel queue of their sounds (one entry, possibly none, per animation).
// When an animation stops, the next queued one starts at once and its sound
// plays through the sound manager. A state whose animation is a no-op clip
// stands for a plain wait: started directly it is fake played (animating for
// its length / speed + the start delay); in the queue a no-op of length 0 or
// less is skipped at once. Main thread only.

#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/loops/VoLoopHandle.h"
#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoPlayableAnimator.h"

class VoPlayableQueueableAnimator : public VoPlayableAnimator {
public:
    using VoPlayableAnimator::StartAnimation;
    // Each empties both queues first.
    VoYieldInstruction* StartAnimation(int32_t hash, float startDelay = 0.0f, bool setFirstFrame = false) override;
    VoYieldInstruction* StartAnimation(std::string_view name, float startDelay = 0.0f,
                                       bool setFirstFrame = false) override;
    VoYieldInstruction* StartAnimation(const VoPlayableAnimation& animation, float startDelay = 0.0f,
                                       bool setFirstFrame = false) override;

    // Starts it at once when nothing animates, else appends it.
    void QueueAnimation(const VoPlayableAnimation& animation, const std::shared_ptr<VoAudioClip>& sound = nullptr);
    void QueueAnimation(int32_t hash, const std::shared_ptr<VoAudioClip>& sound = nullptr);
    bool HasQueuedAnimation(const VoPlayableAnimation& animation) const;
    bool HasQueuedAnimation(std::string_view name) const;
    // The playing animation is left alone.
    void CancelQueuedAnimations();
    int QueuedAnimationCount() const noexcept { return static_cast<int>(_queuedAnimations.size()); }

    // Ends a fake play (starting nothing), else the playable animator's stop.
    bool StopActiveAnimation(bool setToEnd) override;
    bool IsAnimating() const override;
    const std::string& GetCurrentAnimationName() const noexcept { return _currentAnimationName; }

protected:
    void OnAnimationStopped(const VoPlayableAnimation& animation, bool interrupted) override;

private:
    VoYieldInstruction* StartDirect(const VoPlayableAnimation& animation, float startDelay, bool setFirstFrame);
    // False when the entry is skipped (a no-op of no length).
    bool StartWithoutCancelling(const VoPlayableAnimation& animation);
    void StartHead();
    void FakePlay(float seconds);
    VoYieldInstruction* FakePlayingSwitchLoop(int32_t caseNumber);
    static bool IsNoop(const VoPlayableAnimation& animation);

    // Lists: an empty queue holds nothing, and most animators never queue.
    std::list<VoPlayableAnimation> _queuedAnimations;
    std::list<std::shared_ptr<VoAudioClip>> _queuedAudioClips;
    VoLoopHandlePtr _fakePlayingHandle;
    float _fakePlayingDuration = 0.0f;
    VoSwitchLoop _fakePlayingSwitchLoop;
    std::string _currentAnimationName;
};
