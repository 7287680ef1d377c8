#pragma once
// One attempt at a level: the boards, the turn's operations and the state the
// presentation reads.

#include "engine/core/VoEnumDescription.h"

class KoGameLogic {
public:
    VO_NESTED_ENUM(UIElementState, "Quorvalen.Game.Puzzle", Enabled = 0, Programmatic = 1, Disabled = 2);
};
