#pragma once
// Changes the state of a control of the puzzle screen at a phase.

#include "engine/core/reflection/VoEnumDescription.h"

class KoEventPayloadEnableUI {
public:
    VO_NESTED_ENUM(UIType, "Quorvalen.Game.Puzzle",
        SpinButton = 0, AllBoardSquares = 1, SpecificBoardSquares = 2, HammerTrick = 3, ShifterTrick = 4,
        QuitButton = 5, MenuButton = 6);
    VO_NESTED_ENUM(Phase, "Quorvalen.Game.Puzzle", GoalPresent = 0, WaitForAction = 1);
};
