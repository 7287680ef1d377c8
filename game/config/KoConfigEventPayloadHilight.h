#pragma once
// Queues a highlight slide for a phase of play.

#include "engine/config/values/VoStringBackedEnum.h"
#include "game/config/KoConfigEventPayload.h"
#include "game/config/KoConfigHilightSlide.h"
#include "game/puzzle/level/KoEventPayloadHilight.h"

class KoConfigEventPayloadHilight : public KoConfigEventPayload {
public:
    // The runtime payload and the game logic keep this record itself.
    VO_FIELD(KoConfigHilightSlide, HilightParameters);
    VO_FIELD(VoStringBackedEnum<KoEventPayloadHilight::Phase>, Phase, KoEventPayloadHilight::Phase::WaitForAction,
             VoEnumType::Sequential);

    KoConfigEventPayloadHilight() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;
};
