#pragma once
// Ends the current goal and names the next one (the empty name: none left);
// the goal chain switches at its next game-over check.

#include <memory>
#include <string>

#include "game/puzzle/level/KoEventPayload.h"

class KoEventPayloadQueueGoal : public KoEventPayload {
public:
    KoEventPayloadQueueGoal(std::string goalName, bool present) : _goalName(std::move(goalName)), _present(present) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    std::string _goalName;
    bool _present;
};
