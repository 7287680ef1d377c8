#pragma once
// The talk bubble of tutorial levels, as far as level content names it: the
// screen elements a bubble is placed against, the slides it enters and
// leaves by, and which of its points sits on the target. Talk-bubble
// records store these by member name.

#include "engine/core/reflection/VoEnumDescription.h"

// Center is the world origin; the two square targets use the record's grid
// square.
VO_ENUM(TalkBubbleTarget, "Quorvalen.Game.Puzzle", Center = 0, BoardSquare = 1, ReelSquare = 2, GoalPanel = 3,
        SpinButton = 4, HammerTrick = 5, ShifterTrick = 6);

// Each direction names a pair of the bubble's animation states (TopIn and
// TopOut, ...).
VO_ENUM(TalkBubbleDirection, "Quorvalen.Game.Puzzle", Top = 0, Bottom = 1, Left = 2, Right = 3, Replace = 4);

class KoTutorialBubble {
public:
    VO_NESTED_ENUM(AlignmentOrigin, "Quorvalen.Game.Puzzle", Center = 0, MidTop = 1, MidBottom = 2);
};
