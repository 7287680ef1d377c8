#pragma once
// Adds hammers or shifters to the player's power-ups, in the real game only.

#include <memory>
#include <string>

#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/level/KoEventPayload.h"

class KoEventPayloadGrantTricks : public KoEventPayload {
public:
    VO_NESTED_ENUM(TrickType, "Quorvalen.Game.Puzzle", Hammer = 0, Shifter = 1);

    KoEventPayloadGrantTricks(TrickType trickType, int deltaTricks)
        : _trickType(trickType), _deltaTricks(deltaTricks) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    TrickType _trickType;
    int _deltaTricks;
};
