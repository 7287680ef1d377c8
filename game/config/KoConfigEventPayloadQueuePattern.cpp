/*
 * Checks a queued pattern in two stages: first the transition time against the phase, then the
 * fields and the pattern looked up in the containing level. The first broken rule ends the check,
 * so a wrong time is reported even when no level is found.
 */
#include "game/config/KoConfigEventPayloadQueuePattern.h"

#include "game/config/KoConfigPattern.h"
#include "game/config/KoContainingLevel.h"

namespace {

using QueuePhase = KoEventPayloadQueuePattern::Phase;

// Whole steps of -1, 0 or 1 pass; 2 fails.
bool IsUnitShift(int shift) { return shift >= -1 && shift <= 1; }

// Before pieces drop only new pieces may be touched, so the pattern must
// select them.
bool FiltersJustMade(const VoValue* entry) {
    // The cast of a null entry gives null, so a missing entry yields false.
    const auto* pattern = dynamic_cast<const KoConfigPattern*>(entry);
    if (pattern == nullptr || pattern->Filter->IsNullOrUndefined()) return false;
    const KoConfigFilter* filter = pattern->Filter->UnionValue();
    // A filter union without a member has no record to ask, and counts as not selecting new
    // pieces.
    return filter != nullptr && filter->RootNode->HasJustMadeTag();
}

}  // namespace

std::optional<std::string> KoConfigEventPayloadQueuePattern::DoCustomValidation() const {
    const KoContainingLevel level = KoContainingLevel::Of(*this);
    const QueuePhase phase = Phase->Value();
    const float time = TransitionTime->Value();
    // Written as a negation so that NaN fails too; time <= 0 would let it pass.
    if (phase == QueuePhase::WaitForAction && !(time > 0.0f))
        return std::string("Transition time must be >0 in wait for action phase to provide time to animate.");
    // Here only zero passes: 0.5 is right for WaitForAction but fails in this phase.
    if (phase == QueuePhase::BeforePieceDrop && time != 0.0f)
        return std::string(
            "Transition time must be == 0 in before piece drop phase; animations are forbidden in this phase.");
    if (!level.Found()) return std::string(KoContainingLevel::NotFoundMessage);
    if (!IsUnitShift(ScreenShiftX->Value())) return std::string("ScreenShiftX must be in the range between -1 and 1");
    if (!IsUnitShift(ScreenShiftY->Value())) return std::string("ScreenShiftY must be in the range between -1 and 1");
    if (PatternName->IsNullOrUndefined() || PatternName->Value()->empty())
        return std::string("Event payload queue pattern has empty pattern name");
    const std::string& name = *PatternName->Value();
    const VoValue* pattern = level.FindEntry("PatternTable", name);
    if (pattern == nullptr) return "Event payload queue pattern refers to non-existent pattern: " + name;
    // Comes after the lookup because it reads the pattern's own filter; in other phases the filter
    // is not looked at.
    if (phase == QueuePhase::BeforePieceDrop && !FiltersJustMade(pattern))
        return std::string(
            "Before piece drop pattern applications must have a filter that checks for the JustMade tag.");
    return KoConfigEventPayload::DoCustomValidation();
}
