#pragma once
// Marks one of the player's saved tutorial flags as completed while the
// level is really played; the GetVariable condition reads the same flags,
// so a variable outlives the level.

#include "engine/config/values/VoString.h"
#include "game/config/KoConfigEventPayload.h"

class KoConfigEventPayloadSetVariable : public KoConfigEventPayload {
public:
    VO_FIELD(VoReadOnlyString, VariableName, "", VoValidityChecks::Default);

    KoConfigEventPayloadSetVariable() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;
};
