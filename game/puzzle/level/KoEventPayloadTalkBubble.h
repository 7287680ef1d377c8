#pragma once
// Shows a talk bubble at a phase.

#include "engine/core/reflection/VoEnumDescription.h"

class KoEventPayloadTalkBubble {
public:
    VO_NESTED_ENUM(Phase, "Quorvalen.Game.Puzzle",
        UIAction = 0, GoalDismiss = 1, WaitForAction = 2, GoalAdvancementDone = 3);
};
