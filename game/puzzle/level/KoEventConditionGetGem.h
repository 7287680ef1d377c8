#pragma once
// Counts fully matched pieces that a filter accepts.

#include "engine/core/reflection/VoEnumDescription.h"

class KoEventConditionGetGem {
public:
    VO_NESTED_ENUM(Comparator, "Quorvalen.Game.Puzzle",
        Greater = 0, Less = 1, GreaterEqual = 2, LessEqual = 3, Equal = 4);
};
