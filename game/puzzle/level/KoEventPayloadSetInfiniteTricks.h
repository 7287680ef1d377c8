#pragma once
// Turns infinite hammers or shifters on or off.

#include "engine/core/reflection/VoEnumDescription.h"

class KoEventPayloadSetInfiniteTricks {
public:
    VO_NESTED_ENUM(TrickType, "Quorvalen.Game.Puzzle", Hammer = 0, Shifter = 1);
};
