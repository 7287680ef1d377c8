#pragma once
// Switches infinite hammers, or (any other trick type) infinite shifters,
// on or off.

#include <memory>
#include <string>

#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/level/KoEventPayload.h"

class KoEventPayloadSetInfiniteTricks : public KoEventPayload {
public:
    VO_NESTED_ENUM(TrickType, "Quorvalen.Game.Puzzle", Hammer = 0, Shifter = 1);

    KoEventPayloadSetInfiniteTricks(bool infinite, TrickType trickType) : _trickType(trickType), _infinite(infinite) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    TrickType _trickType;
    bool _infinite;
};
