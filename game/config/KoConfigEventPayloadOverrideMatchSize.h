#pragma once
// Sets the smallest match size; Programmatic restores the rule's 3.

#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "game/config/KoConfigEventPayload.h"
#include "game/puzzle/level/KoEventPayloadOverrideMatchSize.h"

class KoConfigEventPayloadOverrideMatchSize : public KoConfigEventPayload {
public:
    VO_FIELD(VoStringBackedEnum<KoEventPayloadOverrideMatchSize::Mode>, Mode,
             KoEventPayloadOverrideMatchSize::Mode::Programmatic, VoEnumType::Sequential);
    // Used in Overridden mode only.
    VO_FIELD(VoReadonlyInt, NewSize, 3, VoValidityChecks::Positive);

    KoConfigEventPayloadOverrideMatchSize() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;
};
