#pragma once
// The match the landed gem makes, or the tapped powerup the combining states
// hand on: the rules resolve it, a match controller replays it on the board
// and the new bursts are created next.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateMatching>(), VoPointInt2d(3, 4));
//
// Main thread only.

#include <any>
#include <memory>
#include <string>

#include "game/puzzle/states/KoStatePuzzleBase.h"

class KoMatchController;
class KoMoveResults;

class KoStateMatching final : public KoStateMatchProcessingStep {
public:
    static constexpr const char* StateName = "KoStateMatching";
    static constexpr const char* WaitLoopName = "Wait for animations";

    KoStateMatching();
    ~KoStateMatching() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    KoMatchController* MatchController() const noexcept { return _matchController.get(); }

private:
    static VoCoroutineSequence WaitForAnimations(VoStateRef life);

    // The match controller takes over the matching results; the burst
    // results go on to the burst creation.
    KoMoveResults* _matchingResults = nullptr;
    KoMoveResults* _burstResults = nullptr;
    std::shared_ptr<KoMatchController> _matchController;
};
