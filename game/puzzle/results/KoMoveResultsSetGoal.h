#pragma once
// A new goal event became the current goal.

#include <string>
#include <string_view>

#include "game/puzzle/results/KoMoveResults.h"

class KoMoveResultsSetGoal : public KoMoveResultsKind<KoMoveResultsSetGoal, KoMoveResults::Kind::SetGoal> {
public:
    // The level event that is now the goal.
    std::string NewGoalName;

    static KoMoveResultsSetGoal* GetFromPool(float deltaTime, std::string_view newGoalName) {
        KoMoveResultsSetGoal* result = Take(deltaTime);
        result->NewGoalName.assign(newGoalName);
        return result;
    }

    std::string GetSpecificString() const override { return "KoMoveResultsSetGoal: New Goal: " + NewGoalName; }

private:
    friend KoMoveResultsKind;
    friend class VoObjectPool<KoMoveResultsSetGoal>;
    KoMoveResultsSetGoal() = default;
};
