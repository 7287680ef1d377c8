#pragma once
// Sends a custom analytics event with the level's analytics data.

#include "engine/config/values/VoString.h"
#include "game/config/KoConfigEventPayload.h"

class KoConfigEventPayloadSendCustomAnalytics : public KoConfigEventPayload {
public:
    VO_FIELD(VoReadOnlyString, EventName, "CustomEvent", VoValidityChecks::Default);

    KoConfigEventPayloadSendCustomAnalytics() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;
};
