#include "game/backend/KoInstallDate.h"

KoInstallDate::KoInstallDate() : VoDateTime(VoValidityChecks::Default) {
    // A value change, not a code default: resetting to default gives the zero date.
    SetValue(LargestDate());
    SetMergeRule(VoMergeRule::Custom);
}

DateTime KoInstallDate::SmallestDate() { return DateTime::MinValue().ToUniversalTime(); }

DateTime KoInstallDate::LargestDate() { return DateTime::MaxValue().ToUniversalTime(); }

// A zone's offset, even the local mean times of year 1, is less than a day.
bool KoInstallDate::IsSmallestDate(const DateTime& date) {
    return date.ToUniversalTime().Ticks() < TimeSpan::TicksPerDay;
}

bool KoInstallDate::IsLargestDate(const DateTime& date) {
    return date.ToUniversalTime().Ticks() > DateTime::MaxTicks - TimeSpan::TicksPerDay;
}

DateTime KoInstallDate::CustomMerge(const DateTime& currentValue, DateTime newValue, bool& changed) {
    const DateTime current = currentValue.ToUniversalTime();
    const DateTime incoming = newValue.ToUniversalTime();
    if (IsSmallestDate(current) || (!IsSmallestDate(incoming) && incoming < current)) {
        changed = true;
        return incoming;
    }
    changed = false;
    return currentValue;
}
