/*
 * Carries a mode and a size, fixed at construction, to the game logic when Run is called.
 */
#pragma once
// Sets the smallest match size, or restores the rule's own.

#include <memory>
#include <string>

#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/level/KoEventPayload.h"

class KoEventPayloadOverrideMatchSize : public KoEventPayload {
public:
    VO_NESTED_ENUM(Mode, "Quorvalen.Game.Puzzle", Programmatic = 0, Overridden = 1);

    // The size is kept as given, with no range check here, whichever mode is chosen.
    KoEventPayloadOverrideMatchSize(Mode mode, int newMatchSize) : _newMatchSize(newMatchSize), _mode(mode) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    int _newMatchSize;
    Mode _mode;
};
