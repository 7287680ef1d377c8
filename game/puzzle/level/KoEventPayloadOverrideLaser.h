#pragma once
// Replaces, disables or restores the reel laser's next target.

#include "engine/core/reflection/VoEnumDescription.h"

class KoEventPayloadOverrideLaser {
public:
    VO_NESTED_ENUM(Mode, "Quorvalen.Game.Puzzle", Programmatic = 0, Overridden = 1, Disabled = 2);
};
