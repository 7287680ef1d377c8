#pragma once
// A scene view's way in and out, played on the playable animator: the in
// clip, the out clip, or the in clip backwards as the way out. The view
// starts every enabled one and waits for all (VoSceneView).
//
// The fields are set in the scene before the component wakes; waking
// registers the clips the mode needs. Main thread only.

#include <cstdint>

#include "engine/core/scenes/IVoTransitionAnimation.h"
#include "engine/presentation/VoPlayableAnimator.h"

class VoTransitionAnimator : public VoPlayableAnimator, public IVoTransitionAnimation {
public:
    enum class TransitionMode : int32_t { InOnly = 0, OutOnly = 1, InAndOut = 2, InReversedForOut = 3 };

    static constexpr const char* InClipName = "Transition_In";
    static constexpr const char* OutClipName = "Transition_Out";

    TransitionMode Mode = TransitionMode::InOnly;
    VoPlayableAnimationData InAnimation;
    VoPlayableAnimationData OutAnimation;
    float InDelay = 0.0f;
    float OutDelay = 0.0f;

    bool GetTransitionEnabled() const override { return GetEnabled(); }
    void SetTransitionEnabled(bool enabled) override { SetEnabled(enabled); }
    VoYieldInstruction* StartTransitionIn() override;
    VoYieldInstruction* StartTransitionOut() override;
    void SetTransitionIn() override;
    void SetTransitionOut() override;

    const VoPlayableAnimation& InClip() const noexcept { return _inClip; }
    const VoPlayableAnimation& OutClip() const noexcept { return _outClip; }

protected:
    // Throws VoArgumentOutOfRangeException for a mode outside the four.
    void DoAwake() override;

private:
    void RegisterInClip();
    void RegisterOutClip();
    // The in clip forwards again, after it served as the way out.
    void RestoreInSpeed();

    VoPlayableAnimation _inClip;
    VoPlayableAnimation _outClip;
    double _initialInAnimSpeed = 1.0;
};
