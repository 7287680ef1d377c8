#pragma once
// A widget's in and out transitions as a playable animator: the in and out
// clips registered as "Transition_In" and "Transition_Out" in one of four
// modes, each transition with its own delay and sound. Widgets, HUD buttons
// and turn states start a transition and wait on what it returns:
//
//     indicator->Mode = KoInOutAnimator::TransitionMode::InAndOut;
//     indicator->InAnimation = VoPlayableAnimationData(popIn, {});      // before the wake
//     co_yield indicator->StartTransitionIn();
//
// The sound of a transition starts at the call with the animation's delay
// and is not waited for. Main thread only.

#include <cstdint>
#include <memory>

#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoPlayableAnimation.h"
#include "engine/presentation/VoPlayableAnimator.h"
#include "game/meta/IKoInOutAnimator.h"

class KoInOutAnimator : public VoPlayableAnimator, public IKoInOutAnimator {
public:
    enum class TransitionMode : int32_t { InOnly = 0, OutOnly = 1, InAndOut = 2, InReversedForOut = 3 };

    static constexpr const char* InClipName = "Transition_In";
    static constexpr const char* OutClipName = "Transition_Out";

    // Set in the scene before the wake.
    TransitionMode Mode = TransitionMode::InOnly;
    VoPlayableAnimationData InAnimation;
    VoPlayableAnimationData OutAnimation;
    // Seconds before the in transition (and the out one in InReversedForOut),
    // and before the out transition.
    float InDelay = 0.0f;
    float OutDelay = 0.0f;
    std::shared_ptr<VoAudioClip> InAnimationSfx;
    std::shared_ptr<VoAudioClip> OutAnimationSfx;

    // Each continues at once where nothing animates.
    VoYieldRef<> StartTransitionIn() override;
    VoYieldRef<> StartTransitionOut() override;
    void SetToInBeginning() override;
    void SetToInEnd() override;
    void SetToOutBeginning() override;
    void SetToOutEnd() override;
    void SetSkipEngineFramesOnStart(int frames) override { VoAnimator::SetSkipEngineFramesOnStart(frames); }

    const VoPlayableAnimation& InClip() const noexcept { return _inClip; }
    const VoPlayableAnimation& OutClip() const noexcept { return _outClip; }

protected:
    // Registers the mode's clips; a mode outside the four throws
    // VoArgumentOutOfRangeException.
    void DoAwake() override;

private:
    VoPlayableAnimation Register(const VoPlayableAnimationData& data, const char* name, const char* emptyMessage);
    VoYieldRef<> StartClip(const VoPlayableAnimation& clip, float delay);
    void Pose(const VoPlayableAnimation& clip, bool atEnd);
    static void PlaySound(const std::shared_ptr<VoAudioClip>& sound, float delay);

    VoPlayableAnimation _inClip;
    VoPlayableAnimation _outClip;
    double _initialInAnimSpeed = 1.0;
};
