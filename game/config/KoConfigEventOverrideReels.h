#pragma once
// Fills the reels from a pattern at the next spin (once), and may spin at
// the next opportunity.

#include "engine/config/values/VoBool.h"
#include "game/config/KoConfigEventPayload.h"
#include "game/config/KoConfigPattern.h"

class KoConfigEventOverrideReels : public KoConfigEventPayload {
public:
    // The runtime payload and the game logic keep this record itself.
    VO_FIELD(KoConfigPattern, ReelPattern);
    VO_FIELD(VoReadOnlyBool, SpinNow, false, VoValidityChecks::Default);

    KoConfigEventOverrideReels() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;
};
