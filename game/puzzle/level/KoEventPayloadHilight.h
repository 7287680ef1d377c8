/*
 * Keeps a slide and a phase from construction on; Run is const and hands them to the game logic it
 * is given, so the payload can fire repeatedly with the same values.
 */
#pragma once
// Queues a highlight slide for a phase. The slide record is the level's own.

#include <memory>
#include <string>

#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/level/KoEventPayload.h"

class KoConfigHilightSlide;

class KoEventPayloadHilight : public KoEventPayload {
public:
    VO_NESTED_ENUM(Phase, "Quorvalen.Game.Puzzle", UIAction = 0, GoalDismiss = 1, WaitForAction = 2,
                   GoalAdvancementDone = 3);

    KoEventPayloadHilight(std::shared_ptr<const KoConfigHilightSlide> hilightSlide, Phase phase)
        : _hilightSlide(std::move(hilightSlide)), _phase(phase) {}

    // Returns a reference to the member: copy the pointer if it must outlive this payload.
    const std::shared_ptr<const KoConfigHilightSlide>& GetSlide() const noexcept { return _hilightSlide; }
    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    std::shared_ptr<const KoConfigHilightSlide> _hilightSlide;
    Phase _phase;
};
