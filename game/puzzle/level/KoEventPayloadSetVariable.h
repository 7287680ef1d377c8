#pragma once
// Marks the player's tutorial flag completed, in the real game only.

#include <memory>
#include <string>

#include "game/puzzle/level/KoEventPayload.h"

class KoEventPayloadSetVariable : public KoEventPayload {
public:
    explicit KoEventPayloadSetVariable(std::string variableName) : _variableName(std::move(variableName)) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    std::string _variableName;
};
