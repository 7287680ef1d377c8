/*
 * Declares the record that pairs a kind of trick with an amount, from which MakeSceneObject builds
 * the runtime payload.
 */
#pragma once
// Adds hammers or shifters to the player's saved stock.

#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "game/config/KoConfigEventPayload.h"
#include "game/puzzle/level/KoEventPayloadGrantTricks.h"

class KoConfigEventPayloadGrantTricks : public KoConfigEventPayload {
public:
    // The enum is the runtime payload's own, so record and payload share one set of kinds.
    VO_FIELD(VoStringBackedEnum<KoEventPayloadGrantTricks::TrickType>, TrickType,
             KoEventPayloadGrantTricks::TrickType::Hammer, VoEnumType::Sequential);
    VO_FIELD(VoReadonlyInt, DeltaTricks, 0, VoValidityChecks::Positive);

    KoConfigEventPayloadGrantTricks() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;
};
