#pragma once
// Holds the chosen start boosts back (or lets them apply).

#include <memory>
#include <string>

#include "game/puzzle/level/KoEventPayload.h"

class KoEventPayloadDelayBoosts : public KoEventPayload {
public:
    explicit KoEventPayloadDelayBoosts(bool delay) : _delay(delay) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    bool _delay;
};
