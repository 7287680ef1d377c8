/*
 * Carries a single flag that starts as false; MakeSceneObject hands back the runtime payload for
 * it through the base payload type.
 */
#pragma once
// Switches infinite moves on or off.

#include "engine/config/values/VoBool.h"
#include "game/config/KoConfigEventPayload.h"

class KoConfigEventPayloadSetInfiniteMoves : public KoConfigEventPayload {
public:
    VO_FIELD(VoReadOnlyBool, Infinite, false, VoValidityChecks::Default);

    KoConfigEventPayloadSetInfiniteMoves() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;
};
