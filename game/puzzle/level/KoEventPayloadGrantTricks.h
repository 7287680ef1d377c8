#pragma once
// Adds hammers or shifters to the player's power-ups.

#include "engine/core/reflection/VoEnumDescription.h"

class KoEventPayloadGrantTricks {
public:
    VO_NESTED_ENUM(TrickType, "Quorvalen.Game.Puzzle", Hammer = 0, Shifter = 1);
};
