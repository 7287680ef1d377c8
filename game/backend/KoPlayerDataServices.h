#pragma once
// What the player record's operations need from outside the record: the
// current UTC time (lives refill, unlimited lives, the install date) and the
// reminder of the next daily bonus. Both are plain hooks so that the record
// builds and tests without the reminder manager or a real clock:
//
//     KoPlayerDataServices::SetClock([&] { return fakeNow; });       // tests
//     KoPlayerDataServices::SetDailyBonusReminder([](int day) { ... });  // reminder manager
//
// Null restores the device clock, or drops reminders. Hooks may be set from
// any thread; they are called on the thread that asks.

#include <functional>

#include "engine/core/base/DateTime.h"

class KoPlayerDataServices {
public:
    using Clock = std::function<DateTime()>;
    using DailyBonusReminder = std::function<void(int bonusDay)>;

    KoPlayerDataServices() = delete;

    // The current time in UTC (the device's unless a clock is set).
    static DateTime UtcNow();
    static void SetClock(Clock clock);

    static void ScheduleDailyBonusReminder(int bonusDay);
    static void SetDailyBonusReminder(DailyBonusReminder reminder);
};
