#pragma once
// Queues a custom animation of the puzzle HUD or board for a phase of play,
// optionally after the one before it, with a tool count shown meanwhile.

#include <cstdint>
#include <limits>
#include <memory>

#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "engine/config/values/VoValidator.h"
#include "game/config/KoConfigEventPayload.h"
#include "game/puzzle/level/KoEventPayloadRunAnimation.h"

class KoConfigEventPayloadRunAnimation : public KoConfigEventPayload {
public:
    // The entry of the scene's list animator.
    VO_FIELD(VoReadonlyInt, Index, 0, IndexRange());
    VO_FIELD(VoStringBackedEnum<KoEventPayloadRunAnimation::Scene>, Scene, KoEventPayloadRunAnimation::Scene::PuzzleHud,
             VoEnumType::Sequential);
    VO_FIELD(VoStringBackedEnum<KoEventPayloadRunAnimation::Phase>, Phase,
             KoEventPayloadRunAnimation::Phase::WaitForAction, VoEnumType::Sequential);
    VO_FIELD(VoReadOnlyBool, WaitForPrevious, false, VoValidityChecks::Default);
    // The tool count of the HUD refreshed before the entry plays.
    VO_FIELD(VoStringBackedEnum<KoEventPayloadRunAnimation::TrickType>, UpdateTrickType,
             KoEventPayloadRunAnimation::TrickType::None, VoEnumType::Sequential);
    // Added to the player's real tool count for that display.
    VO_FIELD(VoReadonlyInt, DeltaForDisplay, 0, VoValidityChecks::Default);

    KoConfigEventPayloadRunAnimation() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;

private:
    // 0 to the largest 32-bit integer; shared, validators are read-only.
    static std::shared_ptr<const VoValidator> IndexRange() {
        static const VoValidator* const range = new VoValidator(int32_t{0}, std::numeric_limits<int32_t>::max());
        return VoValidator::Lasting(range);
    }
};
