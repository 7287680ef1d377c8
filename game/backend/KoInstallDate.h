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

protected:
    DateTime CustomMerge(const DateTime& currentValue, DateTime newValue, bool& changed) override;
};
