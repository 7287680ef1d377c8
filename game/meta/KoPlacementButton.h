#pragma once
// One timed promotional button of the map: where it sits, its UTC window and
// which players see it (puzzle range, required task, a one-time product not
// yet bought, a tap limit, spenders or non-spenders). Kept in the ordered
// set of the placement-buttons file, keyed by PlacementId.

#include <optional>
#include <string>

#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoDateTime.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoStringBackedEnum.h"

class KoPlacementButton : public VoDictionary<>, public IVoKeyedItem {
public:
    VO_NESTED_ENUM(ButtonLocation, "Quorvalen.Game.Meta", MapScreenLeft = 0, MapScreenRight = 1);
    VO_NESTED_ENUM(SpenderType, "Quorvalen.Game.Meta", Both = 0, Spender = 1, NonSpender = 2);

    static DateTime DefaultTime() { return DateTime::SpecifyKind(DateTime::MinValue(), DateTimeKind::Utc); }

    // Names the button and its tap counter.
    VO_FIELD(VoString, PlacementId, VoValidityChecks::NotEmpty);
    VO_FIELD(VoStringBackedEnum<ButtonLocation>, Location, ButtonLocation::MapScreenRight, VoEnumType::Sequential,
             VoValidityChecks::Default);
    VO_FIELD(VoDateTime, _startTimeUtc, DefaultTime(), TimeRange());
    VO_FIELD(VoDateTime, _endTimeUtc, DefaultTime(), TimeRange());
    // A one-time product: the button hides once the player bought it.
    VO_FIELD(VoReadOnlyString, _productId, VoValidityChecks::Optional);
    VO_FIELD(VoReadOnlyString, _requiredTaskId, VoValidityChecks::Optional);
    // Values below 1 in the bounds, the tap limit and the amount are ignored.
    VO_FIELD(VoReadonlyInt, _minPuzzleLevel, VoValidityChecks::Optional);
    VO_FIELD(VoReadonlyInt, _maxPuzzleLevel, VoValidityChecks::Optional);
    VO_FIELD(VoReadonlyInt, _numTaps, VoValidityChecks::Optional);
    VO_FIELD(VoStringBackedEnum<SpenderType>, _spenderType, SpenderType::Both, VoEnumType::Sequential,
             VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, _dollarsSpent, VoValidityChecks::Optional);
    VO_FIELD(VoTemplateAsset, MapTimerButtonTemplate, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyBool, _enableLogging, false, VoValidityChecks::Default);

    std::string GetItemKey() const override { return PlacementId->Value().value_or(std::string()); }
    DateTime EndTimeUtc() const { return _endTimeUtc->Value(); }

    // Whether the button shows now for the current player. A window that is
    // over also clears the id's tap count, so a later window of the same id
    // starts with none. False without a player record.
    bool IsActive() const;

    std::optional<std::string> DoCustomValidation() const override;

private:
    // Made once and shared by every instance; validators are read-only.
    static std::shared_ptr<const VoValidator> TimeRange() {
        static const VoValidator* const range =
            new VoDateTimeValidator(DateTime(2019, 1, 1, DateTimeKind::Utc), DateTime(2119, 1, 1, DateTimeKind::Utc));
        return VoValidator::Lasting(range);
    }
};
