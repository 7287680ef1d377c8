/*
 * Carries a single on/off value to the game logic in Run.
 */
#pragma once
// Switches infinite moves on or off.

#include <memory>
#include <string>

#include "game/puzzle/level/KoEventPayload.h"

class KoEventPayloadSetInfiniteMoves : public KoEventPayload {
public:
    // Explicit, so a bare bool never turns into a payload unnoticed.
    explicit KoEventPayloadSetInfiniteMoves(bool infinite) : _infinite(infinite) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    bool _infinite;
};
