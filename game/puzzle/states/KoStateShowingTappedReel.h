#pragma once
// A tapped reel slot is marked with a red X for a moment, with the reel's
// tap sound; then the waiting state comes back.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateShowingTappedReel>(), VoPointInt2d(2, 0));
//
// Main thread only.

#include <any>
#include <string>

#include "engine/core/base/VoPointInt2d.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"

class KoStateShowingTappedReel final : public KoStateMatchProcessingStep {
public:
    static constexpr const char* StateName = "Showing Tapped Reel";
    static constexpr const char* ShowLoopName = "Show X On Reel";
    static constexpr float MarkerFadeSeconds = 0.25f;
    static constexpr float MarkerHoldSeconds = 0.5f;

    KoStateShowingTappedReel();
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

private:
    static VoCoroutineSequence ShowXOnReel(VoStateRef life);

    VoPointInt2d _targetPoint = VoPointInt2d::Min;
};
