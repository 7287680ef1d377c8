#pragma once
// Switches an event of the level on or off. The change waits until every
// event has seen the current move result.

#include <optional>
#include <string>

#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoString.h"
#include "game/config/KoConfigEventPayload.h"

class KoConfigEventPayloadEvent : public KoConfigEventPayload {
public:
    // A key of the level's EventTable; the event holding this payload may
    // name itself.
    VO_FIELD(VoReadOnlyString, EventName, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyBool, Activated, true, VoValidityChecks::Default);

    KoConfigEventPayloadEvent() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;

    // The level, then the name, then the event it names.
    std::optional<std::string> DoCustomValidation() const override;
};
