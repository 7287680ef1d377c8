#pragma once
// Sends a custom analytics event with the level's analytics data, from the
// player's own attempt only.

#include <memory>
#include <string>

#include "game/puzzle/level/KoEventPayload.h"

class KoEventPayloadSendCustomAnalytics : public KoEventPayload {
public:
    explicit KoEventPayloadSendCustomAnalytics(std::string eventName) : _eventName(std::move(eventName)) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    std::string _eventName;
};
