#pragma once
// Ends the current goal and queues the next one: the game-over check makes
// the named event the current goal and switches it on. The union's default
// member.

#include <optional>
#include <string>

#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoString.h"
#include "game/config/KoConfigEventPayload.h"

class KoConfigEventPayloadQueueGoal : public KoConfigEventPayload {
public:
    // An event of the level that starts inactive; empty queues no goal.
    VO_FIELD(VoReadOnlyString, GoalEventName, "", VoValidityChecks::Default);
    // Whether the next goal is presented to the player.
    VO_FIELD(VoReadOnlyBool, Present, true, VoValidityChecks::Default);

    KoConfigEventPayloadQueueGoal() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;

    // The level, then a named goal event exists and starts inactive.
    std::optional<std::string> DoCustomValidation() const override;
};
