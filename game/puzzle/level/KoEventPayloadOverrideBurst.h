#pragma once
// Replaces, disables or restores the powerup that the next match creates.

#include "engine/core/reflection/VoEnumDescription.h"

class KoEventPayloadOverrideBurst {
public:
    VO_NESTED_ENUM(Mode, "Quorvalen.Game.Puzzle", Programmatic = 0, Overridden = 1, Disabled = 2);
};
