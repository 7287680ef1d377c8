#pragma once
// Switches another event of the level on or off once the current node has
// been shown to every event.

#include <memory>
#include <string>

#include "game/puzzle/level/KoEventPayload.h"

class KoEventPayloadEvent : public KoEventPayload {
public:
    KoEventPayloadEvent(std::string eventName, bool activatedState)
        : _eventName(std::move(eventName)), _activatedState(activatedState) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    std::string _eventName;
    bool _activatedState;
};
