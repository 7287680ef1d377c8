#pragma once
// Runs a custom animation of the puzzle screen at a phase.

#include "engine/core/reflection/VoEnumDescription.h"

class KoEventPayloadRunAnimation {
public:
    VO_NESTED_ENUM(Phase, "Quorvalen.Game.Puzzle",
        OnLoad = 0, UIAction = 1, GoalDismiss = 2, WaitForAction = 3, GoalAdvancementDone = 4);
    VO_NESTED_ENUM(Scene, "Quorvalen.Game.Puzzle", PuzzleHud = 0, PuzzleBoard = 1);
    VO_NESTED_ENUM(TrickType, "Quorvalen.Game.Puzzle", Hammer = 0, Shifter = 1, None = 2);
};
