#pragma once
// The hammers or shifters the player holds, while a level is really played.

#include "engine/core/reflection/VoEnumDescription.h"

class KoEventConditionTrickCount {
public:
    VO_NESTED_ENUM(Comparator, "Quorvalen.Game.Puzzle",
        Greater = 0, Less = 1, GreaterEqual = 2, LessEqual = 3, Equal = 4);
    VO_NESTED_ENUM(TrickType, "Quorvalen.Game.Puzzle", Hammer = 0, Shifter = 1);
};
