#pragma once
// Switches a gem mix of the level on or off at once.

#include <memory>
#include <string>

#include "game/puzzle/level/KoEventPayload.h"

class KoEventPayloadGemMix : public KoEventPayload {
public:
    KoEventPayloadGemMix(std::string mixName, bool activatedState)
        : _mixName(std::move(mixName)), _activatedState(activatedState) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    std::string _mixName;
    bool _activatedState;
};
