#pragma once
// Queues a named pattern of the level for a phase of play, on the play field
// or the reels; it is looked up and applied when the queue is worked off.

#include <memory>
#include <string>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/level/KoEventPayload.h"

class KoEventPayloadQueuePattern : public KoEventPayload {
public:
    VO_NESTED_ENUM(Phase, "Quorvalen.Game.Puzzle", LevelStart = 0, BeforePieceDrop = 1, WaitForAction = 2);
    VO_NESTED_ENUM(TargetBoardType, "Quorvalen.Game.Puzzle", MainBoard = 0, Reels = 1);

    KoEventPayloadQueuePattern(std::string patternName, Phase phase, VoPointInt2d offset,
                               VoPointInt2d boardSlideDistance, TargetBoardType targetBoard, float animationTime,
                               bool easeIn, bool easeOut)
        : _phase(phase),
          _patternName(std::move(patternName)),
          _offset(offset),
          _boardSlideDistance(boardSlideDistance),
          _animationTime(animationTime),
          _easeIn(easeIn),
          _easeOut(easeOut),
          _targetBoard(targetBoard) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

    Phase GetPhase() const noexcept { return _phase; }

private:
    Phase _phase;
    std::string _patternName;
    VoPointInt2d _offset;
    VoPointInt2d _boardSlideDistance;
    float _animationTime;
    bool _easeIn;
    bool _easeOut;
    TargetBoardType _targetBoard;
};
