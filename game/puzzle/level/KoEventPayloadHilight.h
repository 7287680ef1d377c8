#pragma once
// Shows a highlight slide at a phase.

#include "engine/core/reflection/VoEnumDescription.h"

class KoEventPayloadHilight {
public:
    VO_NESTED_ENUM(Phase, "Quorvalen.Game.Puzzle",
        UIAction = 0, GoalDismiss = 1, WaitForAction = 2, GoalAdvancementDone = 3);
};
