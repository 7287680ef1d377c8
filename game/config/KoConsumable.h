#pragma once
// The reward item of the game's content: what a reward, a price or a boost
// slot is about, and how many. Every reward and price list of the config
// (daily bonus, day-complete rewards, timed-event rewards, promotions,
// products) holds these, written {"_type": "Hammer", "_quantity": 2}; the
// type factory makes them as the lists are decoded.

#include <string>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "engine/core/reflection/VoEnumDescription.h"

// What a reward, a price or a boost slot is about. The start boosts are
// StartBurst to DoubleLaser (3 to 7).
VO_ENUM(ConsumableType, "Quorvalen.Game.Config", Gold = 0, Hammer = 1, Shifter = 2, StartBurst = 3, StartSuperwild = 4,
        StartRockets = 5, StartBomb = 6, DoubleLaser = 7, ContinueToken = 8, Lives = 9, LivesRefill = 10,
        InfiniteLivesMinutes = 11);

// StartBurst, StartSuperwild, StartRockets, StartBomb and DoubleLaser.
bool KoIsStartBoostType(ConsumableType type) noexcept;

class KoConsumable : public VoDictionary<> {
public:
    // No kind and no default: an absent type reads as Gold (0), while a name
    // that is no member leaves the value undefined at the kind-less type
    // default, the most negative 32-bit number.
    VO_FIELD(VoStringBackedEnum<ConsumableType>, _type, VoValidityChecks::Default);
    VO_FIELD(VoInt, _quantity, 1, VoValidityChecks::Default);

    ConsumableType Type() const { return _type->Value(); }
    int Quantity() const { return _quantity->Value(); }

    // False for a type number that no member has (a misspelt name in the
    // file). Whatever grants or prices items skips such an entry rather than
    // treating it as a real type.
    bool IsKnownType() const;

    // "Hammer=2"; a type that is no member shows as its number.
    std::string GetSummaryString() const override;
};
