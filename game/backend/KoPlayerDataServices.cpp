/*
 * Keeps two process-wide hooks, a clock and a reminder, behind one mutex. Setters replace a hook
 * under the lock; callers copy it under the lock and run the copy after release, so a hook may
 * itself use this class without deadlock. A call already under way may still run the hook just
 * replaced.
 */
#include "game/backend/KoPlayerDataServices.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& HookLock() {
    static std::mutex lock;
    return lock;
}

KoPlayerDataServices::Clock& ClockHook() {
    static KoPlayerDataServices::Clock clock;
    return clock;
}

KoPlayerDataServices::DailyBonusReminder& ReminderHook() {
    static KoPlayerDataServices::DailyBonusReminder reminder;
    return reminder;
}

}  // namespace

DateTime KoPlayerDataServices::UtcNow() {
    Clock clock;
    {
        std::lock_guard<std::mutex> guard(HookLock());
        clock = ClockHook();
    }
    if (!clock) return DateTime::UtcNow();
    const DateTime now = clock();
    // A set clock may return local time; converting it here keeps the result UTC for callers.
    return now.Kind() == DateTimeKind::Utc ? now : now.ToUniversalTime();
}

void KoPlayerDataServices::SetClock(Clock clock) {
    std::lock_guard<std::mutex> guard(HookLock());
    ClockHook() = std::move(clock);
}

void KoPlayerDataServices::ScheduleDailyBonusReminder(int bonusDay) {
    DailyBonusReminder reminder;
    {
        std::lock_guard<std::mutex> guard(HookLock());
        reminder = ReminderHook();
    }
    // Called outside the lock: the reminder may read the record, which may ask the clock.
    if (reminder) reminder(bonusDay);
}

void KoPlayerDataServices::SetDailyBonusReminder(DailyBonusReminder reminder) {
    std::lock_guard<std::mutex> guard(HookLock());
    ReminderHook() = std::move(reminder);
}
