#pragma once
// The goal-completed step of a won level: the life the attempt took comes
// back, the goal flash and the character come in, and the level's base gold
// is counted up into the roll-up; then the remaining moves are converted.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateShowingGoalCompleted>());
//
// Main thread only.

#include <any>
#include <string>

#include "game/puzzle/states/KoStateVictoryStep.h"

class KoStateShowingGoalCompleted final : public KoStateVictoryStep {
public:
    static constexpr const char* StateName = "ShowingGoalCompleted";
    static constexpr const char* MainLoopName = "Main Animation";
    static constexpr const char* CountLoopName = "Count up gold";

    KoStateShowingGoalCompleted();
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

private:
    static VoCoroutineSequence RunMainAnimation(VoStateRef life);
    static VoCoroutineSequence CountUpGold(VoStateRef life);
    void CleanUpReadyForCombo();
    // Starts the completed look of every goal item whose condition is met.
    void ShowMetGoalsCompleted();
};
