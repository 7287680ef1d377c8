#pragma once
// Sets how long the game waits before it shows a hint (or switches the hint
// off) and which square the hint points at.

#include <optional>
#include <string>

#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "game/config/KoConfigEventPayload.h"
#include "game/puzzle/level/KoEventPayloadOverrideHint.h"

class KoConfigEventPayloadOverrideHint : public KoConfigEventPayload {
public:
    VO_FIELD(VoStringBackedEnum<KoEventPayloadOverrideHint::TimeMode>, TimeMode,
             KoEventPayloadOverrideHint::TimeMode::Programmatic, VoEnumType::Sequential);
    // Seconds, used in Overridden time mode; the game's own time is also 7.
    VO_FIELD(VoReadOnlyFloat, OverriddenTime, 7.0f, VoValidityChecks::Positive);
    VO_FIELD(VoStringBackedEnum<KoEventPayloadOverrideHint::PositionMode>, PositionMode,
             KoEventPayloadOverrideHint::PositionMode::Programmatic, VoEnumType::Sequential);
    VO_FIELD(KoConfigPointInt2d, OverriddenPosition, 0, 0, VoValidityChecks::Optional);

    KoConfigEventPayloadOverrideHint() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;

    // The square is on the play field, whatever the position mode.
    std::optional<std::string> DoCustomValidation() const override {
        if (!IsOnBoard(*OverriddenPosition)) return std::string("OverriddenPosition must be on the board.");
        return KoConfigEventPayload::DoCustomValidation();
    }
};
