#pragma once
// Schedules and cancels the phone's local notifications through the publisher
// SDK ("com.halvaneworks.hlvengineandroid.hlvLocalNotificationManagerEngineWrapper").
// Times are milliseconds since 1970-01-01 00:00 UTC; ids are 64-bit.
//
//   hlvLocalNotificationManager::scheduleNotification("Lives", "Full again", icon, 7, atMs, true);
//   hlvLocalNotificationManager::cancelNotification(7);

#include <cstdint>
#include <optional>
#include <string>

class hlvLocalNotificationManager {
public:
    static void cancelNotification(std::int64_t notificationId);
    // Java (String, String, int, long, long, boolean): the replace id before the time.
    static std::int64_t scheduleNotification(const std::optional<std::string>& title,
                                             const std::optional<std::string>& content, std::int32_t iconResourceId,
                                             std::int64_t replaceNotificationId, std::int64_t epochTimeInMilliseconds,
                                             bool autoDismiss);
    static std::int64_t scheduleNotification(const std::optional<std::string>& title,
                                             const std::optional<std::string>& content, std::int32_t iconResourceId,
                                             std::int64_t epochTimeInMilliseconds, bool autoDismiss);
};
