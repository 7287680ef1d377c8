/*
 * Pairs a flag with the kind of trick it applies to, so one payload switches one kind;
 * MakeSceneObject returns the runtime payload through the base type.
 */
#pragma once
// Switches infinite hammers or infinite shifters on or off.

#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "game/config/KoConfigEventPayload.h"
#include "game/puzzle/level/KoEventPayloadSetInfiniteTricks.h"

class KoConfigEventPayloadSetInfiniteTricks : public KoConfigEventPayload {
public:
    VO_FIELD(VoReadOnlyBool, Infinite, false, VoValidityChecks::Default);
    // Left unset, this is Hammer, so a payload meant for shifters must name them.
    VO_FIELD(VoStringBackedEnum<KoEventPayloadSetInfiniteTricks::TrickType>, TrickType,
             KoEventPayloadSetInfiniteTricks::TrickType::Hammer, VoEnumType::Sequential);

    KoConfigEventPayloadSetInfiniteTricks() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;
};
