#pragma once
// The state of a control of the puzzle screen or of a board square: set by
// the level's events, kept by the game logic (as KoGameLogic::UIElementState,
// the name its description keeps).

#include "engine/core/reflection/VoEnumDescription.h"

VO_ENUM_DECLARE_(KoUIElementState, "Quorvalen.Game.Puzzle", false, inline, "KoGameLogic::UIElementState", Enabled = 0,
                 Programmatic = 1, Disabled = 2);
inline const bool KoUIElementState_voEnumRegistered = ::VoEnumDescription::Register(VoDescribeEnum(KoUIElementState{}));
