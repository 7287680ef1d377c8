/*
 * Checks the event that a payload queues as the next goal. A name is optional, but a given one
 * must lead to an event in the level's EventTable whose record is marked inactive.
 */
#include "game/config/KoConfigEventPayloadQueueGoal.h"

#include "game/config/KoContainingLevel.h"

namespace {

// An event record without the flag reads as its default, active.
bool StartsActive(const VoValue& event) {
    const auto* record = dynamic_cast<const VoDictionaryBase*>(&event);
    // A null here means no dictionary, no such child or a child of another type; all three count
    // as active.
    const auto* active = record != nullptr ? dynamic_cast<const VoBool*>(record->FindChild("Active")) : nullptr;
    return active == nullptr || active->Value();
}

}  // namespace

std::optional<std::string> KoConfigEventPayloadQueueGoal::DoCustomValidation() const {
    const KoContainingLevel level = KoContainingLevel::Of(*this);
    if (!level.Found()) return std::string(KoContainingLevel::NotFoundMessage);
    if (!GoalEventName->IsNullOrUndefined() && !GoalEventName->Value()->empty()) {
        const std::string& name = *GoalEventName->Value();
        const VoValue* event = level.FindEntry("EventTable", name);
        if (event == nullptr) return "Event payload queue goal refers to non-existent event: " + name;
        // As a missing flag reads as active, the goal event has to carry Active set to false.
        if (StartsActive(*event))
            return "Event payload queue goal refers to event that hasn't been marked inactive: " + name;
    }
    return KoConfigEventPayload::DoCustomValidation();
}
