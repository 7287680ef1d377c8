#pragma once
// Replaces the powerup that the next match creates (once), stops matches
// from creating powerups, or restores the rule's own choice.

#include "engine/config/values/VoStringBackedEnum.h"
#include "game/config/KoConfigEventPayload.h"
#include "game/config/KoConfigGem.h"
#include "game/puzzle/level/KoEventPayloadOverrideBurst.h"

class KoConfigEventOverrideBurst : public KoConfigEventPayload {
public:
    VO_FIELD(VoStringBackedEnum<KoEventPayloadOverrideBurst::Mode>, Mode,
             KoEventPayloadOverrideBurst::Mode::Programmatic, VoEnumType::Sequential);
    // The powerup built in Overridden mode. The runtime payload and the game
    // logic keep this record itself.
    VO_FIELD(KoConfigGemPiece, NewBurst, VoValidityChecks::Optional);

    KoConfigEventOverrideBurst() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;
};
