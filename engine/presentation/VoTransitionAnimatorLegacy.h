#pragma once
// A scene view's way in and out on the engine's state-machine animator, by
// fixed trigger and state names. Leaving while "Transition_In" still plays
// starts "Transition_Out_Reverse" instead of "Transition_Out". The state
// machine's own idle and end states hold the poses, so the set operations do
// nothing. Main thread only.

#include <cstdint>
#include <string>

#include "engine/core/scenes/IVoTransitionAnimation.h"
#include "engine/presentation/VoControllerAnimator.h"

class VoTransitionAnimatorLegacy : public VoControllerAnimator, public IVoTransitionAnimation {
public:
    static constexpr const char* InTrigger = "Transition_In";
    static constexpr const char* OutTrigger = "Transition_Out";
    static constexpr const char* OutReversedTrigger = "Transition_Out_Reverse";
    static constexpr const char* IdleName = "Transition_Idle";
    static const int32_t InHash;
    static const int32_t OutHash;
    static const int32_t OutReverseHash;
    static const int32_t IdleHash;

    float _inDelay = 0.0f;
    float _outDelay = 0.0f;

    bool GetTransitionEnabled() const override { return GetEnabled(); }
    void SetTransitionEnabled(bool enabled) override { SetEnabled(enabled); }
    VoYieldInstruction* StartTransitionIn() override;
    VoYieldInstruction* StartTransitionOut() override;
    void SetTransitionIn() override {}
    void SetTransitionOut() override {}

    // "Transition_Idle", "Transition_In", "Transition_Out", "Transition_Out_Reverse" or "unknown".
    static std::string HashToTransitionName(int32_t hash);

    using VoControllerAnimator::StartAnimation;
    bool UpdateAnimation(float) override { return false; }

protected:
    void DoValidate() override;
    void DoAwake() override;
    void DoStart() override {}
};
