#include "game/config/KoConsumable.h"

bool KoConsumable::IsKnownType() const { return VoEnumDescriptionOf<ConsumableType>().IsMember(_type->ValueAsInt()); }

std::string KoConsumable::GetSummaryString() const { return _type->ToString() + "=" + std::to_string(Quantity()); }
