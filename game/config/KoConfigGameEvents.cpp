/*
 * Checks the record of a timed event and answers lookups by event id and by event level.
 * Validation stops at the first broken rule and reaches the base class's checks only when its own
 * have passed; the lookups return raw pointers, null when nothing matches.
 */
#include "game/config/KoConfigGameEvents.h"

#include "engine/core/base/VoAssert.h"

namespace {

bool IsUnsupportedReward(ConsumableType type) {
    return type == ConsumableType::ContinueToken || type == ConsumableType::Lives ||
           type == ConsumableType::LivesRefill;
}

}  // namespace

std::optional<std::string> KoConfigGameEvent::DoCustomValidation() const {
    if (Type->Value() == EventType::None) return std::string("EventType should not be None");
    // Equal times pass; only a start later than the end is refused.
    if (StartTimeUTC->Value() > EndTimeUTC->Value()) return std::string("Start time is after end time.");
    if (std::optional<std::string> error = RewardRules()) return error;
    // The bounds are compared only when both are set, so either side may be left open.
    if (!MinPuzzleLevel->IsUndefined() && !MaxPuzzleLevel->IsUndefined() &&
        MinPuzzleLevel->Value() > MaxPuzzleLevel->Value()) {
        return std::string("MinPuzzleLevel is greater than MaxPuzzleLevel");
    }
    return VoDictionary::DoCustomValidation();
}

std::optional<std::string> KoConfigGameEvent::RewardRules() const {
    const int levels = NumEventLevels->Value();
    for (int i = 0; i < RewardLevels->Count(); ++i) {
        const KoEventReward* reward = RewardLevels->Item(i);
        if (reward == nullptr) continue;
        const int level = reward->Level->Value();
        // With NumEventLevels at 10, an entry for level 12 is refused and one for level 10 passes.
        if (level > levels) {
            return "Reward Level " + std::to_string(level) + " greater than NumEventLevels " + std::to_string(levels);
        }
        for (int j = 0; j < reward->Rewards->Count(); ++j) {
            const KoConsumable* item = reward->Rewards->Item(j);
            if (item != nullptr && IsUnsupportedReward(item->Type())) {
                return "Reward type " + std::string(VoEnumNameOf(item->Type())) + " not supported";
            }
        }
    }
    return std::nullopt;
}

std::string KoConfigGameEvent::GetItemKey() const {
    const std::optional<std::string>& id = Id->Value();
    VoAssert::IsTrue(id.has_value(), "The event's Id is not set.");
    return id.value_or(std::string());
}

KoConfigGameEvent::KoEventReward* KoConfigGameEvent::GetRewards(int level) const {
    for (int i = 0; i < RewardLevels->Count(); ++i) {
        KoEventReward* reward = RewardLevels->Item(i);
        // Entries are scanned in list order, so that order decides between two entries for the
        // same level.
        if (reward != nullptr && reward->Level->Value() == level) return reward;
    }
    return nullptr;
}

KoConfigGameEvent* KoConfigGameEvents::GetEventConfig(std::string_view eventId) const {
    // The master switch is tested before the lookup, so turning it off hides even an event that is
    // listed.
    if (!EventsEnabled->Value()) return nullptr;
    return CurrentEvents->FindUniqueItemForKey(eventId).Value;
}
