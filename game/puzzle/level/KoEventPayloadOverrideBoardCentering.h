#pragma once
// Places the board at a given position or where the game puts it.

#include <memory>
#include <string>
#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/level/KoEventPayload.h"
#include "platform/engine/Vector3.h"

class KoEventPayloadOverrideBoardCentering : public KoEventPayload {
public:
    VO_NESTED_ENUM(Mode, "Quorvalen.Game.Puzzle", Programmatic = 0, Overridden = 1);

    KoEventPayloadOverrideBoardCentering(Mode mode, float x, float y, float z)
        : _overriddenPosition{x, y, z}, _mode(mode) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    platform::Vector3 _overriddenPosition;
    Mode _mode;
};
