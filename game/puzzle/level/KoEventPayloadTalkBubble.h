#pragma once
// Queues a talk bubble for a phase, beside the name of the event that fired.
// The bubble record is the level's own.

#include <memory>
#include <string>

#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/level/KoEventPayload.h"

class KoConfigTalkBubble;

class KoEventPayloadTalkBubble : public KoEventPayload {
public:
    VO_NESTED_ENUM(Phase, "Quorvalen.Game.Puzzle", UIAction = 0, GoalDismiss = 1, WaitForAction = 2,
                   GoalAdvancementDone = 3);

    KoEventPayloadTalkBubble(std::shared_ptr<const KoConfigTalkBubble> talkBubble, Phase phase)
        : _talkBubble(std::move(talkBubble)), _phase(phase) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    std::shared_ptr<const KoConfigTalkBubble> _talkBubble;
    Phase _phase;
};
