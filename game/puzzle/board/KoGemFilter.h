#pragma once
// A test on pieces and gem groups: an operator over tags and nested filters.

#include "engine/core/VoEnumDescription.h"

class KoGemFilter {
public:
    VO_NESTED_ENUM(Operator, "Quorvalen.Game.Puzzle", And = 0, Or = 1, Not = 2, Require = 3);
};
