#pragma once
// The game's reminders on the phone, over the local-notification service:
// the welcome campaign, laid out when the manager is created; the play
// reminders (lives refilled, stars to spend or a nudge to continue, the end
// of a running Event1 event), laid out whenever a play session ends or the
// application quits and withdrawn whenever a session starts; and the
// daily-bonus reminders, laid out when a daily bonus is claimed. The
// notifications are the game config's LocalNotifications file.
//
//   KoNotificationManager::InstallHooks();   // back-end start-up: the player set-up touches it,
//                                            // a daily-bonus claim reaches it
//   KoNotificationManager::Touch();
//
// Main thread only; Instance may be reached from any thread.

#include <memory>

#include "engine/core/base/DateTime.h"
#include "engine/core/base/VoLockedSingleton.h"

class KoLocalNotifications;
class VoLocalNotification;

class KoNotificationManager {
public:
    static KoNotificationManager& Instance() { return VoLockedSingleton<KoNotificationManager>::Instance(); }
    static KoNotificationManager* TryGetInstance() noexcept {
        return VoLockedSingleton<KoNotificationManager>::TryGetInstance();
    }
    static void Touch() { (void)Instance(); }
    // The player manager's set-up of a current player touches the manager;
    // the record's daily-bonus claim schedules through it.
    static void InstallHooks();

    KoNotificationManager(const KoNotificationManager&) = delete;
    KoNotificationManager& operator=(const KoNotificationManager&) = delete;

    // currentDay: the last unclaimed bonus day, from 0. Days 0 and 5 have a reminder.
    void ScheduleDailyBonusReminder(int currentDay);
    void ScheduleCampaigns();
    void ScheduleReminders();
    void CancelReminders();

    // The file scheduled from; null when the game config names none.
    const std::shared_ptr<KoLocalNotifications>& Notifications() const noexcept { return _notifications; }
    // Tests: as if created now, with the game config and application in place now.
    void ResetForTests();

private:
    friend class VoLockedSingleton<KoNotificationManager>;
    KoNotificationManager() = default;
    void InitializeInstance();
    void Subscribe();
    void Unsubscribe();
    // Notifications the file leaves unconfigured are passed over.
    static bool IsConfigured(const VoLocalNotification& notification);
    void Schedule(const VoLocalNotification& notification);
    void Schedule(const VoLocalNotification& notification, const DateTime& triggerTimeUtc);
    // Left out when the spacing moves it to the deadline or later.
    void ScheduleBefore(const VoLocalNotification& notification, const DateTime& triggerTimeUtc,
                        const DateTime& deadlineUtc);
    void Cancel(const VoLocalNotification& notification);

    std::shared_ptr<KoLocalNotifications> _notifications;
    bool _subscribed = false;
    int _quitToken = 0;
    int _sessionEndedToken = 0;
    int _sessionStartedToken = 0;
};
