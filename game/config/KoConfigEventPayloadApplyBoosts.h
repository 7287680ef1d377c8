#pragma once
// Applies the pending start boosts now.

#include "engine/config/values/VoBool.h"
#include "game/config/KoConfigEventPayload.h"

class KoConfigEventPayloadApplyBoosts : public KoConfigEventPayload {
public:
    // Nothing reads it; level files carry the key.
    VO_FIELD(VoReadOnlyBool, Unused, true, VoValidityChecks::Default);

    KoConfigEventPayloadApplyBoosts() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;
};
