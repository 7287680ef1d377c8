/*
 * Runs an animator's update loop as a small state machine: state 0 takes the speed away and waits
 * out the start delay, state 1 gives it back, and state 2 steps the animation until
 * UpdateAnimation reports the end. StartUpdateLoop stores the delay and speed these states rely
 * on, so it must do so before the loop starts or restarts.
 */
#include "engine/presentation/VoAnimator.h"

#include <stdexcept>
#include <string>

#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/Animator.h"

int32_t VoAnimator::StringToHash(std::string_view name) noexcept { return platform::Animator::StringToHash(name); }

bool VoAnimator::IsAnimating() const {
    return _updateLoopHandle != nullptr && _updateLoopHandle->IsValidForLoop() && !_updateLoopHandle->Stopped();
}

void VoAnimator::StartUpdateLoop(float delay) {
    _startAnimDelay = delay;
    _startSpeed = GetSpeed();
    // With no delay and no per-frame updates there is nothing to run, but a loop that already
    // exists is restarted all the same.
    if (!_enableUpdateAnimation && !(delay > 0.0f) && _updateLoopHandle == nullptr) return;
    if (_updateLoopHandle != nullptr) {
        _updateLoopHandle->Restart();
        return;
    }
    std::weak_ptr<VoAnimator> weak = WeakSelf<VoAnimator>();
    VoSwitchLoop body = [weak](int32_t caseNumber) -> VoYieldInstruction* {
        auto self = VoLockLive(weak);
        return self ? self->UpdateLoopStep(caseNumber) : VoYield::Stop().Get();
    };
    _updateLoopHandle = StartLoop(std::move(body), "Update Anim", false, VoLoopPhase::Update).CreateHandlePtr();
}

VoYieldInstruction* VoAnimator::UpdateLoopStep(int32_t caseNumber) {
    switch (caseNumber) {
        case 0:
            _revertSpeed = true;
            SetSpeed(0.0f);
            _frameCount = 0;
            return VoYield::WaitForSeconds(_startAnimDelay) + VoYield::SwitchCase(1);
        case 1:
            AnimationWasStopped();
            if (!_enableUpdateAnimation) return VoYield::Stop();
            return VoYield::SwitchCase(2);
        case 2: {
            const int n = _frameCount++;
            // With a skip of 2, counts 0 and 1 pass without a step and count 2 makes the first.
            if (n >= SkipEngineFramesOnStart) {
                const float dt = platform::AnimationClock::GetDeltaTime() * GetSpeed();
                // At zero speed or frame delta no step is made, so the loop idles instead of
                // ending.
                if (dt > 0.0f && !UpdateAnimation(dt)) return VoYield::Stop();
            }
            return VoYield::Continue();
        }
        default:
            throw std::runtime_error("Unexpected state=" + std::to_string(caseNumber) +
                                     "; Context=" + VoDebug::ParamToString(this));
    }
}

void VoAnimator::AnimationWasStopped() {
    // The flag makes this work once per start, so a repeated call cannot overwrite a speed set
    // later.
    if (!_revertSpeed) return;
    SetSpeed(_startSpeed);
    _revertSpeed = false;
}

void VoAnimator::DoDestroy() { _updateLoopHandle.reset(); }
