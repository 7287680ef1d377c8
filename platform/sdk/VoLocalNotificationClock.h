#pragma once
// The time the local-notification service schedules by: UTC from the native
// clock, and local time of day in the zone the service is given. A host
// without a zone uses the device's; tests give a fixed offset so the
// time-of-day windows never depend on the machine:
//
//   VoLocalNotificationClock::SetUtcSource([&] { return now; });
//   VoLocalNotificationClock::SetFixedZone(TimeSpan(2, 0, 0));   // UTC+02:00
//   ...
//   VoLocalNotificationClock::SetUtcSource(nullptr);
//   VoLocalNotificationClock::SetFixedZone(std::nullopt);
//
// Main thread only, like the service.

#include <functional>
#include <optional>

#include "engine/core/base/DateTime.h"

class VoLocalNotificationClock {
public:
    using UtcSource = std::function<DateTime()>;

    VoLocalNotificationClock() = delete;

    static DateTime UtcNow();
    static DateTime LocalNow() { return ToLocal(UtcNow()); }
    // Kind Local; an unspecified time counts as UTC.
    static DateTime ToLocal(const DateTime& time);
    // Kind Utc; an unspecified time counts as local. Clamped to the range.
    static DateTime ToUtc(const DateTime& time);

    // Null goes back to the native clock.
    static void SetUtcSource(UtcSource source);
    // The zone's offset from UTC; none goes back to the device's zone.
    static void SetFixedZone(std::optional<TimeSpan> utcOffset);
    static std::optional<TimeSpan> FixedZone();
};
