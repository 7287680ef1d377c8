#pragma once
// The player's first install date in the save record. A fresh value holds
// the largest date, which stands for "not yet stamped"; the smallest date
// counts as no date at all. Merging keeps the earliest real date, so the
// first device a player installed on wins across devices.

#include "engine/config/values/VoDateTime.h"

class KoInstallDate : public VoDateTime {
public:
    KoInstallDate();

    // The constructor stamps the value, a change its record must note.
    static constexpr bool kBuiltWithItsRecord = true;

    // The smallest and largest dates as the value stores them (in UTC).
    static DateTime SmallestDate();
    static DateTime LargestDate();
    // Whether a date is the smallest or the largest as any zone stores it:
    // both are local times converted to UTC, so a record saved in one zone
    // and read in another holds them a few hours off this zone's.
    static bool IsSmallestDate(const DateTime& date);
    static bool IsLargestDate(const DateTime& date);

protected:
    DateTime CustomMerge(const DateTime& currentValue, DateTime newValue, bool& changed) override;
};
