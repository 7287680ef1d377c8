/*
 * Checks that the event to be switched is named and is a key of the containing level's EventTable,
 * stopping at the first failure.
 */
#include "game/config/KoConfigEventPayloadEvent.h"

#include "game/config/KoContainingLevel.h"

std::optional<std::string> KoConfigEventPayloadEvent::DoCustomValidation() const {
    const KoContainingLevel level = KoContainingLevel::Of(*this);
    if (!level.Found()) return std::string(KoContainingLevel::NotFoundMessage);
    // The null test comes first because the empty test dereferences the value.
    if (EventName->IsNullOrUndefined() || EventName->Value()->empty())
        return std::string("Event payload event refers to has undefined event name.");
    const std::string& name = *EventName->Value();
    if (level.FindEntry("EventTable", name) == nullptr)
        return "Event payload event refers to non-existent event: " + name;
    return KoConfigEventPayload::DoCustomValidation();
}
