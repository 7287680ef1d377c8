#pragma once
// Sets the smallest match size.

#include "engine/core/reflection/VoEnumDescription.h"

class KoEventPayloadOverrideMatchSize {
public:
    VO_NESTED_ENUM(Mode, "Quorvalen.Game.Puzzle", Programmatic = 0, Overridden = 1);
};
