#pragma once
// Applies the held-back start boosts when the game next waits for the player.

#include <memory>
#include <string>

#include "game/puzzle/level/KoEventPayload.h"

class KoEventPayloadApplyBoosts : public KoEventPayload {
public:
    KoEventPayloadApplyBoosts() = default;

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;
};
