/*
 * Records one step of a goal condition as its value before and after, identified by the event's
 * name and the condition's index in that event. All of it is held by value, so the node has no
 * object references to drop, and GetFromPool replaces everything on reuse.
 */
#pragma once
// A condition of the current goal advanced.

#include <string>
#include <string_view>

#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoResultText.h"

class KoMoveResultsGoalProgress
    : public KoMoveResultsKind<KoMoveResultsGoalProgress, KoMoveResults::Kind::GoalProgress> {
public:
    // Within its event.
    int ConditionIndex = 0;
    // An owned copy, so the text behind the caller's view may go away once GetFromPool returns.
    std::string EventName;
    // Absolute values and not a difference: a step from 2 to 3 is stored as 2 and 3.
    float OldProgressValue = 0.0f;
    float NewProgressValue = 0.0f;

    static KoMoveResultsGoalProgress* GetFromPool(float deltaTime, std::string_view eventName, int conditionIndex,
                                                  float oldProgressValue, float newProgressValue) {
        KoMoveResultsGoalProgress* result = Take(deltaTime);
        // A pooled node mostly held this very name before.
        if (result->EventName != eventName) result->EventName.assign(eventName);
        result->ConditionIndex = conditionIndex;
        result->OldProgressValue = oldProgressValue;
        result->NewProgressValue = newProgressValue;
        return result;
    }

    std::string GetSpecificString() const override {
        return "KoMoveResultsGoalProgress: Goal Name: " + EventName +
               "Condition index: " + std::to_string(ConditionIndex) +
               " Going from: " + KoResultText::Number(OldProgressValue) +
               " to: " + KoResultText::Number(NewProgressValue);
    }

private:
    friend KoMoveResultsKind;
    friend class VoObjectPool<KoMoveResultsGoalProgress>;
    KoMoveResultsGoalProgress() = default;
};
