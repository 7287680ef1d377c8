#pragma once
// Replaces (once), disables or restores the powerup that the next match
// creates. The piece record is the level's own.

#include <memory>
#include <string>

#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/level/KoEventPayload.h"

class KoConfigGemPiece;

class KoEventPayloadOverrideBurst : public KoEventPayload {
public:
    VO_NESTED_ENUM(Mode, "Quorvalen.Game.Puzzle", Programmatic = 0, Overridden = 1, Disabled = 2);

    KoEventPayloadOverrideBurst(Mode mode, std::shared_ptr<const KoConfigGemPiece> newPiece)
        : _newPiece(std::move(newPiece)), _mode(mode) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    std::shared_ptr<const KoConfigGemPiece> _newPiece;
    Mode _mode;
};
