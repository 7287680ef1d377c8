/*
 * Carries a mode and a speed, fixed at construction, to the game logic when Run is called.
 */
#pragma once
// Sets the speed of shot gems, or restores the rule's own.

#include <memory>
#include <string>

#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/level/KoEventPayload.h"

class KoEventPayloadOverrideShootSpeed : public KoEventPayload {
public:
    VO_NESTED_ENUM(Mode, "Quorvalen.Game.Puzzle", Programmatic = 0, Overridden = 1);

    // The speed is kept as given, with no range check here, whichever mode is chosen.
    KoEventPayloadOverrideShootSpeed(Mode mode, float newSpeed) : _newSpeed(newSpeed), _mode(mode) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    float _newSpeed;
    Mode _mode;
};
