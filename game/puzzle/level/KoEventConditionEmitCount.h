#pragma once
// Counts the gem groups that one gem mix emits.

#include "engine/core/reflection/VoEnumDescription.h"

class KoEventConditionEmitCount {
public:
    VO_NESTED_ENUM(Comparator, "Quorvalen.Game.Puzzle",
        Greater = 0, Less = 1, GreaterEqual = 2, LessEqual = 3, Equal = 4);
};
