#pragma once
// Places the board at a given position, or where the presentation puts it.

#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "game/config/KoConfigEventPayload.h"
#include "game/puzzle/level/KoEventPayloadOverrideBoardCentering.h"

class KoConfigEventPayloadOverrideBoardCentering : public KoConfigEventPayload {
public:
    VO_FIELD(VoStringBackedEnum<KoEventPayloadOverrideBoardCentering::Mode>, Mode,
             KoEventPayloadOverrideBoardCentering::Mode::Programmatic, VoEnumType::Sequential);
    // In the presentation's units; used in Overridden mode only.
    VO_FIELD(VoReadOnlyFloat, OverriddenX, 0.0f, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyFloat, OverriddenY, 0.0f, VoValidityChecks::Default);

    KoConfigEventPayloadOverrideBoardCentering() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;
};
