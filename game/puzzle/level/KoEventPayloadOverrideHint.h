#pragma once
// Sets when and where the hint is shown.

#include "engine/core/reflection/VoEnumDescription.h"

class KoEventPayloadOverrideHint {
public:
    VO_NESTED_ENUM(TimeMode, "Quorvalen.Game.Puzzle", Programmatic = 0, Overridden = 1, Disabled = 2);
    VO_NESTED_ENUM(PositionMode, "Quorvalen.Game.Puzzle", Programmatic = 0, Overridden = 1);
};
