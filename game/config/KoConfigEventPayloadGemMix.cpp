/*
 * Checks that the mix to be switched is defined and belongs to the containing level, then runs the
 * base check.
 */
#include "game/config/KoConfigEventPayloadGemMix.h"

#include "game/config/KoContainingLevel.h"

std::optional<std::string> KoConfigEventPayloadGemMix::DoCustomValidation() const {
    const KoContainingLevel level = KoContainingLevel::Of(*this);
    if (!level.Found()) return std::string(KoContainingLevel::NotFoundMessage);
    // Stops only a missing value, which the dereference below could not take.
    if (MixName->IsNullOrUndefined()) return std::string("Event payload gem mix has undefined mix name.");
    // An empty name is a name like any other here.
    const std::string& name = *MixName->Value();
    if (!level.HasGemMix(name)) return "Event payload gem mix refers to non-existent gem mix: " + name;
    return KoConfigEventPayload::DoCustomValidation();
}
