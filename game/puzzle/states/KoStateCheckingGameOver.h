#pragma once
// The close of every turn: the goal chain advances, each completed goal is
// shown on the HUD's goal list, the level's goal-advancement hooks are
// presented, and the turn goes on to the queued patterns, a new goal's
// start, victory, the continue offer or the next action, in that order.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateCheckingGameOver>());
//
// Main thread only.

#include <any>
#include <string>

#include "game/puzzle/states/KoStatePuzzleBase.h"

class KoMoveResults;

class KoStateCheckingGameOver final : public KoStateMatchProcessingStep {
public:
    static constexpr const char* StateName = "KoStateCheckingGameOver";
    static constexpr const char* LoopName = "Check for goal changes";
    // The pause after the last match animation before victory or the continue offer.
    static constexpr float EndPause = 0.5f;

    KoStateCheckingGameOver();
    ~KoStateCheckingGameOver() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

private:
    static VoCoroutineSequence CheckForGoalChanges(VoStateRef life);
    static VoCoroutineSequence WaitForMatchControllers(VoStateRef life);

    KoMoveResults* _checkResults = nullptr;
};
