/*
 * Stores a mode and a target square together, and Run brings them to the game logic.
 */
#pragma once
// Aims (once), disables or restores the reel laser.

#include <memory>
#include <string>

#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/core/base/VoPointInt2d.h"
#include "game/puzzle/level/KoEventPayload.h"

class KoEventPayloadOverrideLaser : public KoEventPayload {
public:
    VO_NESTED_ENUM(Mode, "Quorvalen.Game.Puzzle", Programmatic = 0, Overridden = 1, Disabled = 2);

    // The target is stored whatever the mode, so a caller must pass one even for Programmatic or
    // Disabled.
    KoEventPayloadOverrideLaser(Mode mode, VoPointInt2d newTarget) : _newTarget(newTarget), _mode(mode) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    VoPointInt2d _newTarget;
    Mode _mode;
};
