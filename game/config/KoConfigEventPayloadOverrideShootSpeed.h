#pragma once
// Sets the speed of shot gems; Programmatic restores the rule's 40.

#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "game/config/KoConfigEventPayload.h"
#include "game/puzzle/level/KoEventPayloadOverrideShootSpeed.h"

class KoConfigEventPayloadOverrideShootSpeed : public KoConfigEventPayload {
public:
    VO_FIELD(VoStringBackedEnum<KoEventPayloadOverrideShootSpeed::Mode>, Mode,
             KoEventPayloadOverrideShootSpeed::Mode::Programmatic, VoEnumType::Sequential);
    // Used in Overridden mode only.
    VO_FIELD(VoReadOnlyFloat, NewSpeed, 40.0f, VoValidityChecks::Positive);

    KoConfigEventPayloadOverrideShootSpeed() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;
};
