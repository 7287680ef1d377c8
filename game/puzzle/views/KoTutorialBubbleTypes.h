#pragma once
// What level content names of the talk bubbles without the bubble itself:
// the screen elements a bubble is placed against and the slides it enters
// and leaves by. Talk-bubble records store these by member name.

#include "engine/core/reflection/VoEnumDescription.h"

// Center is the world origin; the two square targets use the record's grid
// square.
VO_ENUM(TalkBubbleTarget, "Quorvalen.Game.Puzzle", Center = 0, BoardSquare = 1, ReelSquare = 2, GoalPanel = 3,
        SpinButton = 4, HammerTrick = 5, ShifterTrick = 6);

// Each direction names a pair of the bubble's animation states (TopIn and
// TopOut, ...).
VO_ENUM(TalkBubbleDirection, "Quorvalen.Game.Puzzle", Top = 0, Bottom = 1, Left = 2, Right = 3, Replace = 4);
