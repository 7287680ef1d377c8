#pragma once
// After every drop: the pieces that act at the bottom of the board do so;
// their results are replayed and the board drops again, until nothing acts
// and the reel laser check follows.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateMatchingAtBottom>());
//
// Main thread only.

#include <any>
#include <memory>
#include <string>

#include "game/puzzle/states/KoStatePuzzleBase.h"

class KoMatchController;
class KoMoveResults;

class KoStateMatchingAtBottom final : public KoStateMatchProcessingStep {
public:
    static constexpr const char* StateName = "KoStateMatchingAtBottom";
    static constexpr const char* WaitLoopName = "Wait for animations";

    KoStateMatchingAtBottom();
    ~KoStateMatchingAtBottom() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

private:
    static VoCoroutineSequence WaitForAnimations(VoStateRef life);

    KoMoveResults* _matchingResults = nullptr;
    std::shared_ptr<KoMatchController> _matchController;
};
