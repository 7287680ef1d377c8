#pragma once
// Holds the start boosts back, or lets them come.

#include "engine/config/values/VoBool.h"
#include "game/config/KoConfigEventPayload.h"

class KoConfigEventPayloadDelayBoosts : public KoConfigEventPayload {
public:
    VO_FIELD(VoReadOnlyBool, Delay, true, VoValidityChecks::Default);

    KoConfigEventPayloadDelayBoosts() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;
};
