#pragma once
// The victory's firing: every powerup of one kind on the board goes off at
// once (rockets, then area bursts, then superwilds), its gold flying into
// the roll-up; the board drops and matches, and the next kind follows until
// none is left, when the gold is awarded.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateVictoryMatch>());
//
// Main thread only.

#include <any>
#include <memory>
#include <string>

#include "game/puzzle/states/KoStateVictoryStep.h"

class KoMatchController;
class KoMoveResults;

class KoStateVictoryMatch final : public KoStateVictoryStep {
public:
    static constexpr const char* StateName = "KoStateVictoryMatch";
    static constexpr const char* WaitLoopName = "Wait for animations";
    static constexpr const char* NextLoopName = "Next State";
    static constexpr float SecondsBeforeAward = 0.5f;

    KoStateVictoryMatch();
    ~KoStateVictoryMatch() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

private:
    static VoCoroutineSequence WaitForAnimations(VoStateRef life);
    static VoCoroutineSequence NextState(VoStateRef life);

    KoMoveResults* _matchingResults = nullptr;
    std::shared_ptr<KoMatchController> _matchController;
};
