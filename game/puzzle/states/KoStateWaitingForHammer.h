#pragma once
// The hammer is chosen and waits for its target: the board stays live, the
// reels and the spin are off, and the next touch on a board cell picks the
// square. A square the hammer can hit starts the blow; any other gets a red
// X and the can't-hammer sound, and the state keeps waiting. The hammer
// button again cancels; no hammer is taken until the blow starts.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateWaitingForHammer>());
//
// Main thread only.

#include <any>
#include <string>

#include "engine/core/base/VoPointInt2d.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"

class KoStateWaitingForHammer final : public KoStatePuzzleBase {
public:
    static constexpr const char* StateName = "Waiting For Hammer";
    static constexpr const char* RedXLoopName = "Show X on Can't Hammer";
    // The red X fades in and out in this time and shows fully in between.
    static constexpr float RedXFadeSeconds = 0.25f;
    static constexpr float RedXHoldSeconds = 0.5f;

    KoStateWaitingForHammer();
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;
    VoYieldInstruction* DoProcessButtonPointerDown(IVoButton* button) override;

    VoPointInt2d TargetPoint() const noexcept { return _targetPoint; }

private:
    static VoCoroutineSequence ShowXOnCantHammer(VoStateRef life);
    void SetButtons();
    void HideHammerEffects();

    VoPointInt2d _targetPoint = VoPointInt2d::Min;
    IVoButton* _continueButton = nullptr;
};
