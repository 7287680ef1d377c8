#pragma once
// The bottom matching after a victory drop: what acts at the bottom does so
// and the board drops again; when nothing acts, the next kind of powerup is
// fired.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateVictoryPieceDropMatch>());
//
// Main thread only.

#include <any>
#include <memory>
#include <string>

#include "game/puzzle/states/KoStatePuzzleBase.h"

class KoMatchController;
class KoMoveResults;

class KoStateVictoryPieceDropMatch final : public KoStateMatchProcessingStep {
public:
    static constexpr const char* StateName = "KoStateVictoryPieceDropMatch";
    static constexpr const char* WaitLoopName = "Wait for animations";

    KoStateVictoryPieceDropMatch();
    ~KoStateVictoryPieceDropMatch() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

private:
    static VoCoroutineSequence WaitForAnimations(VoStateRef life);

    KoMoveResults* _matchingResults = nullptr;
    std::shared_ptr<KoMatchController> _matchController;
};
