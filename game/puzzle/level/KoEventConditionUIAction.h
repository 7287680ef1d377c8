#pragma once
// Met once the player uses the control the action type names.

#include "engine/core/reflection/VoEnumDescription.h"

class KoEventConditionUIAction {
public:
    VO_NESTED_ENUM(UIType, "Quorvalen.Game.Puzzle",
        SpinButton = 0, AnyBoardSquare = 1, LegalBoardSquare = 2, SpecificBoardSquare = 3, HammerTrick = 4,
        ShifterTrick = 5, ContinueButton = 6);
};
