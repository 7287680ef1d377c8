#pragma once
// Queues a named pattern of the level for a phase of play.

#include "engine/core/reflection/VoEnumDescription.h"

class KoEventPayloadQueuePattern {
public:
    VO_NESTED_ENUM(Phase, "Quorvalen.Game.Puzzle", LevelStart = 0, BeforePieceDrop = 1, WaitForAction = 2);
    VO_NESTED_ENUM(TargetBoardType, "Quorvalen.Game.Puzzle", MainBoard = 0, Reels = 1);
};
