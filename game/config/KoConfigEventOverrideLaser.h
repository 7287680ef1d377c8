#pragma once
// Aims the reel laser's next shot at a square (once), stops the laser from
// firing, or restores the rule's own aim.

#include <optional>
#include <string>

#include "engine/config/values/VoStringBackedEnum.h"
#include "game/config/KoConfigEventPayload.h"
#include "game/puzzle/level/KoEventPayloadOverrideLaser.h"

class KoConfigEventOverrideLaser : public KoConfigEventPayload {
public:
    VO_FIELD(VoStringBackedEnum<KoEventPayloadOverrideLaser::Mode>, Mode,
             KoEventPayloadOverrideLaser::Mode::Programmatic, VoEnumType::Sequential);
    VO_FIELD(KoConfigPointInt2d, NewTarget, 0, 0, VoValidityChecks::Optional);

    KoConfigEventOverrideLaser() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;

    // The target is on the play field, whatever the mode.
    std::optional<std::string> DoCustomValidation() const override {
        if (!IsOnBoard(*NewTarget)) return std::string("NewTarget must be on the board.");
        return KoConfigEventPayload::DoCustomValidation();
    }
};
