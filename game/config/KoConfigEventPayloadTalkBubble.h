#pragma once
// Queues a talk bubble for a phase of play, beside the name of the event
// that fired it.

#include "engine/config/values/VoStringBackedEnum.h"
#include "game/config/KoConfigEventPayload.h"
#include "game/config/KoConfigTalkBubble.h"
#include "game/puzzle/level/KoEventPayloadTalkBubble.h"

class KoConfigEventPayloadTalkBubble : public KoConfigEventPayload {
public:
    // The runtime payload and the game logic keep this record itself.
    VO_FIELD(KoConfigTalkBubble, BubbleParameters);
    VO_FIELD(VoStringBackedEnum<KoEventPayloadTalkBubble::Phase>, Phase, KoEventPayloadTalkBubble::Phase::WaitForAction,
             VoEnumType::Sequential);

    KoConfigEventPayloadTalkBubble() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;
};
