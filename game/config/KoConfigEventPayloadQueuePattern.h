#pragma once
// Queues a named pattern of the level for a phase of play, on the play
// field or on the reels, with an optional board slide and animation.

#include <optional>
#include <string>

#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "game/config/KoConfigEventPayload.h"
#include "game/puzzle/level/KoEventPayloadQueuePattern.h"

class KoConfigEventPayloadQueuePattern : public KoConfigEventPayload {
public:
    // A key of the level's PatternTable.
    VO_FIELD(VoReadOnlyString, PatternName, VoValidityChecks::Default);
    VO_FIELD(VoStringBackedEnum<KoEventPayloadQueuePattern::Phase>, Phase,
             KoEventPayloadQueuePattern::Phase::LevelStart, VoEnumType::Sequential);
    VO_FIELD(VoReadonlyInt, OffsetX, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, OffsetY, 0, VoValidityChecks::Default);
    // The board slide that goes with the application, each component -1 to 1.
    VO_FIELD(VoReadonlyInt, ScreenShiftX, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, ScreenShiftY, 0, VoValidityChecks::Default);
    VO_FIELD(VoStringBackedEnum<KoEventPayloadQueuePattern::TargetBoardType>, TargetBoard,
             KoEventPayloadQueuePattern::TargetBoardType::MainBoard, VoEnumType::Sequential);
    // Seconds of animation: required while waiting for an action, forbidden
    // before pieces drop.
    VO_FIELD(VoReadOnlyFloat, TransitionTime, 0.0f, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyBool, EaseIn, false, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyBool, EaseOut, false, VoValidityChecks::Default);

    KoConfigEventPayloadQueuePattern() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;

    // The time rules of the phase come before the level is asked for; then
    // the slide, the name, the pattern, and the JustMade filter that a
    // pattern applied before pieces drop needs.
    std::optional<std::string> DoCustomValidation() const override;
};
