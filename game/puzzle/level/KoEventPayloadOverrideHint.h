#pragma once
// Sets when and where the hint is shown. Both modes are handed on as they
// are; only Overridden has an effect of its own.

#include <memory>
#include <string>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/level/KoEventPayload.h"

class KoEventPayloadOverrideHint : public KoEventPayload {
public:
    VO_NESTED_ENUM(TimeMode, "Quorvalen.Game.Puzzle", Programmatic = 0, Overridden = 1, Disabled = 2);
    VO_NESTED_ENUM(PositionMode, "Quorvalen.Game.Puzzle", Programmatic = 0, Overridden = 1);

    KoEventPayloadOverrideHint(TimeMode timeMode, PositionMode positionMode, float overriddenTime,
                               VoPointInt2d overriddenPosition)
        : _timeMode(timeMode),
          _positionMode(positionMode),
          _overriddenTime(overriddenTime),
          _overriddenPosition(overriddenPosition) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    TimeMode _timeMode;
    PositionMode _positionMode;
    float _overriddenTime;
    VoPointInt2d _overriddenPosition;
};
