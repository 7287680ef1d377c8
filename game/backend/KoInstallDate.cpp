#include "game/backend/KoInstallDate.h"

KoInstallDate::KoInstallDate() : VoDateTime(VoValidityChecks::Default) {
    // A value change, not a code default: resetting to default gives the zero date.
    SetValue(LargestDate());
    SetMergeRule(VoMergeRule::Custom);
}

DateTime KoInstallDate::SmallestDate() { return DateTime::MinValue().ToUniversalTime(); }

DateTime KoInstallDate::LargestDate() { return DateTime::MaxValue().ToUniversalTime(); }

DateTime KoInstallDate::CustomMerge(const DateTime& currentValue, DateTime newValue, bool& changed) {
    const DateTime current = currentValue.ToUniversalTime();
    const DateTime incoming = newValue.ToUniversalTime();
    const DateTime smallest = SmallestDate();
    if (current == smallest || (incoming != smallest && incoming < current)) {
        changed = true;
        return incoming;
    }
    changed = false;
    return currentValue;
}
