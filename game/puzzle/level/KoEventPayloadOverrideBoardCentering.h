#pragma once
// Places the board at a given position or where the game puts it.

#include "engine/core/reflection/VoEnumDescription.h"

class KoEventPayloadOverrideBoardCentering {
public:
    VO_NESTED_ENUM(Mode, "Quorvalen.Game.Puzzle", Programmatic = 0, Overridden = 1);
};
