/*
 * Sorts reward types into start boosts and others, checks type numbers against the enum and writes
 * items as text.
 */
#include "game/config/KoConsumable.h"

// A number that no member has falls to the default and is no start boost.
bool KoIsStartBoostType(ConsumableType type) noexcept {
    switch (type) {
        case ConsumableType::StartBurst:
        case ConsumableType::StartSuperwild:
        case ConsumableType::StartRockets:
        case ConsumableType::StartBomb:
        case ConsumableType::DoubleLaser: return true;
        default: return false;
    }
}

bool KoConsumable::IsKnownType() const { return VoEnumDescriptionOf<ConsumableType>().IsMember(_type->ValueAsInt()); }

std::string KoConsumable::GetSummaryString() const { return _type->ToString() + "=" + std::to_string(Quantity()); }
