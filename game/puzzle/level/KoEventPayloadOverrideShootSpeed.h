#pragma once
// Sets the speed of shot gems.

#include "engine/core/reflection/VoEnumDescription.h"

class KoEventPayloadOverrideShootSpeed {
public:
    VO_NESTED_ENUM(Mode, "Quorvalen.Game.Puzzle", Programmatic = 0, Overridden = 1);
};
