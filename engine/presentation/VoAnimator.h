#pragma once
// Base of the game's animators: the "Update Anim" loop that holds Speed at 0
// during a start delay, skips engine frames after it and then steps the
// animation by the scaled frame delta x Speed; and the one name hash.
// Main thread only.

#include <cstdint>
#include <string_view>

#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/core/scenes/VoComponent.h"

class VoAnimator : public VoComponent {
public:
    // The engine animator's name hash; names are compared by it only.
    static int32_t StringToHash(std::string_view name) noexcept;

    virtual float GetSpeed() const = 0;
    virtual void SetSpeed(float speed) = 0;
    virtual VoYieldInstruction* StartAnimation(int32_t hash, float startDelay = 0.0f, bool setFirstFrame = false) = 0;
    virtual VoYieldInstruction* StartAnimation(std::string_view name, float startDelay = 0.0f,
                                               bool setFirstFrame = false) = 0;
    // One step of the playing animation; false when nothing plays any more.
    virtual bool UpdateAnimation(float deltaTime) = 0;
    // The update loop exists and has not stopped.
    virtual bool IsAnimating() const;

    int GetSkipEngineFramesOnStart() const noexcept { return SkipEngineFramesOnStart; }
    void SetSkipEngineFramesOnStart(int frames) noexcept { SkipEngineFramesOnStart = frames; }

protected:
    VoAnimator() = default;

    // Stores the delay and Speed; restarts the loop, or starts it on first use.
    void StartUpdateLoop(float delay);
    // Gives Speed back when a start delay had taken it.
    void AnimationWasStopped();
    // The loop then only runs the start delay.
    void DisableUpdateAnimationCallback() noexcept { _enableUpdateAnimation = false; }

    // Run when the component is destroyed: disposes the loop.
    virtual void DoDestroy();
    void OnDestroy() override { DoDestroy(); }

    int SkipEngineFramesOnStart = 0;

private:
    VoYieldInstruction* UpdateLoopStep(int32_t caseNumber);

    bool _enableUpdateAnimation = true;
    float _startAnimDelay = 0.0f;
    float _startSpeed = 0.0f;
    VoLoopHandlePtr _updateLoopHandle;
    bool _revertSpeed = false;
    int _frameCount = 0;
};
