/*
 * Schedules local notifications for the time the player is away and withdraws the reminders when
 * play resumes. Session end and quit lead to ScheduleReminders, session start leads to
 * CancelReminders, and the daily bonus reminder comes in through a hook. The campaigns are
 * scheduled at each initialization, and CancelReminders does not touch them. These paths share the
 * _notifications config, and while it is null they schedule and cancel nothing.
 */
#include "game/backend/KoNotificationManager.h"

#include <exception>
#include <string>

#include "engine/core/app/VoApplication.h"
#include "engine/core/base/VoDebug.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerDataServices.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigGameEvents.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoLocalNotifications.h"
#include "game/meta/KoGameEventUtil.h"
#include "platform/sdk/VoLocalNotificationClock.h"
#include "platform/sdk/VoLocalNotificationManager.h"
#include "platform/sdk/VoLocalNotificationSaveData.h"

namespace {

// Logs a failure and returns null instead of throwing, so the manager can still be set up and
// subscribed with nothing to schedule. The try takes in both the config lookup and the read of the
// reference.
std::shared_ptr<KoLocalNotifications> ConfiguredNotifications() {
    try {
        const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
        if (config && !config->LocalNotifications->IsNullReference()) return config->LocalNotifications->Value();
    } catch (const std::exception& error) {
        VoDebug::LogError("KoNotificationManager - no local notifications: {0}", std::string(error.what()));
        return nullptr;
    }
    VoDebug::LogError("KoNotificationManager - the game config names no local notifications");
    return nullptr;
}

// The application's handlers: a failure of one notification is logged, the
// event goes on to its other listeners.
template <class Policy>
VoApplication::EventHandler Handler(Policy policy) {
    // Looks the manager up at each event instead of holding a pointer to it, so an event that
    // arrives when there is no instance does nothing.
    return [policy](VoApplication&, const VoEventArgs&) {
        KoNotificationManager* self = KoNotificationManager::TryGetInstance();
        if (self == nullptr) return;
        try {
            (self->*policy)();
        } catch (...) {
            VoDebug::LogException(std::current_exception());
        }
    };
}

}  // namespace

void KoNotificationManager::InstallHooks() {
    // Starts from the current set and changes one hook, so hooks installed by others stay in
    // place.
    KoPlayerManager::UserSetupHooks hooks = KoPlayerManager::CurrentUserSetupHooks();
    hooks.TouchNotificationManager = [] { KoNotificationManager::Touch(); };
    KoPlayerManager::SetUserSetupHooks(std::move(hooks));
    KoPlayerDataServices::SetDailyBonusReminder(
        [](int day) { KoNotificationManager::Instance().ScheduleDailyBonusReminder(day); });
}

void KoNotificationManager::InitializeInstance() {
    Subscribe();
    _notifications = ConfiguredNotifications();
    // A named local, so it lasts until the function returns and spans the manager's setup, the
    // cancels and the campaigns. An unnamed temporary would end on this line.
    const VoLocalNotificationSaveData::SaveBatch batch;
    VoLocalNotificationManager::Instance().Initialize(_notifications);
    // An instance created after the session began has missed that event, so reminders left from
    // earlier are cancelled here directly.
    CancelReminders();
    ScheduleCampaigns();
}

// Does not look at _subscribed, so a repeated call needs Unsubscribe first, as in ResetForTests;
// otherwise the earlier tokens would be overwritten and could no longer be used to unsubscribe.
// Without a live application _subscribed stays false.
void KoNotificationManager::Subscribe() {
    const std::shared_ptr<VoApplication> application = VoApplication::LiveInstance();
    if (!application) return;
    _quitToken = application->SubscribeApplicationQuit(Handler(&KoNotificationManager::ScheduleReminders));
    _sessionEndedToken = application->SubscribeSessionEnded(Handler(&KoNotificationManager::ScheduleReminders));
    _sessionStartedToken = application->SubscribeSessionStarted(Handler(&KoNotificationManager::CancelReminders));
    _subscribed = true;
}

void KoNotificationManager::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    if (const std::shared_ptr<VoApplication> application = VoApplication::LiveInstance()) {
        application->UnsubscribeApplicationQuit(_quitToken);
        application->UnsubscribeSessionEnded(_sessionEndedToken);
        application->UnsubscribeSessionStarted(_sessionStartedToken);
    }
}

void KoNotificationManager::ResetForTests() {
    Unsubscribe();
    VoLocalNotificationManager::Instance().ResetForTests();
    InitializeInstance();
}

// The undefined test comes first, so Id is read only from a defined notification. An id of 0 or
// below counts as not configured, and the schedule and cancel helpers then skip the entry.
bool KoNotificationManager::IsConfigured(const VoLocalNotification& notification) {
    return !notification.IsUndefined() && notification.Id->Value() > 0;
}

// Catches whatever the platform manager throws, so one failing notification does not stop the
// loops and sequences that call this. The other schedule helpers and Cancel do likewise.
void KoNotificationManager::Schedule(const VoLocalNotification& notification) {
    if (!IsConfigured(notification)) return;
    try {
        VoLocalNotificationManager::Instance().TryScheduleNotification(notification);
    } catch (...) {
        VoDebug::LogException(std::current_exception());
    }
}

void KoNotificationManager::Schedule(const VoLocalNotification& notification, const DateTime& triggerTimeUtc) {
    if (!IsConfigured(notification)) return;
    try {
        VoLocalNotificationManager::Instance().TryScheduleNotification(notification, triggerTimeUtc);
    } catch (...) {
        VoDebug::LogException(std::current_exception());
    }
}

void KoNotificationManager::ScheduleBefore(const VoLocalNotification& notification, const DateTime& triggerTimeUtc,
                                           const DateTime& deadlineUtc) {
    if (!IsConfigured(notification)) return;
    try {
        VoLocalNotificationManager::Instance().TryScheduleNotificationBefore(notification, triggerTimeUtc, deadlineUtc);
    } catch (...) {
        VoDebug::LogException(std::current_exception());
    }
}

void KoNotificationManager::Cancel(const VoLocalNotification& notification) {
    if (!IsConfigured(notification)) return;
    try {
        VoLocalNotificationManager::Instance().CancelNotification(notification);
    } catch (...) {
        VoDebug::LogException(std::current_exception());
    }
}

// No trigger time is passed, so the timing is left to the notifications themselves and the
// platform manager.
void KoNotificationManager::ScheduleCampaigns() {
    if (!_notifications) return;
    const VoLocalNotificationSaveData::SaveBatch batch;
    const KoLocalNotifications& n = *_notifications;
    for (const VoLocalNotification* campaign :
         {n.WelcomeOnboardingCampaignD1.get(), n.WelcomeOnboardingCampaignD3.get(), n.WelcomeOnboardingCampaignD7.get(),
          n.WelcomeOnboardingCampaignD10.get(), n.WelcomeOnboardingCampaignD14.get(),
          n.WelcomeOnboardingCampaignD20.get(), n.WelcomeOnboardingCampaignD30.get()}) {
        Schedule(*campaign);
    }
}

// Has to name each reminder that ScheduleReminders or ScheduleDailyBonusReminder can schedule; one
// left out would not be withdrawn when the player returns.
void KoNotificationManager::CancelReminders() {
    if (!_notifications) return;
    const VoLocalNotificationSaveData::SaveBatch batch;
    const KoLocalNotifications& n = *_notifications;
    for (const VoLocalNotification* reminder :
         {n.LivesRefilled.get(), n.Continue.get(), n.StarsToExplore.get(), n.DailyLoginBonusD2Reminder.get(),
          n.DailyLoginBonusD7Reminder.get(), n.Event1EndReminder24.get(), n.Event1EndReminder12.get(),
          n.Event1EndReminder2.get()}) {
        Cancel(*reminder);
    }
}

void KoNotificationManager::ScheduleReminders() {
    if (!_notifications) return;
    const KoLocalNotifications& n = *_notifications;
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return;
    const VoLocalNotificationSaveData::SaveBatch batch;

    // Each one scheduled is pending for the spacing of the ones after it.
    if (!player->HasFullLives()) Schedule(*n.LivesRefilled, player->GetDateTimeUntilLivesFullUtc());
    // One of the two is attempted: Continue with 0 stars, StarsToExplore with 1 or more.
    Schedule(player->Stars->Value() > 0 ? *n.StarsToExplore : *n.Continue);

    using Status = KoGameEventUtil::KoEventStatus;
    for (const KoGameEventUtil::KoEventState* state : KoGameEventUtil::GetEventsByStatus(Status::InProgress)) {
        const KoConfigGameEvent* event = KoGameEventUtil::GetEventConfig(state->Key());
        if (event == nullptr || event->Type->Value() != KoConfigGameEvent::EventType::Event1) continue;
        const DateTime end = event->EndTimeUTC->Value();
        // With 30 hours left the reminders are aimed at 28, 18 and 6 hours from now; with 10 left,
        // only the first, at 8; with exactly 2 left, none, since its time would be now. The one
        // closest to the end goes first, so the later calls are spaced around it and not the
        // reverse.
        const double hoursLeft = (end - VoLocalNotificationClock::UtcNow()).TotalHours();
        // A reminder that the spacing would move to the event's end or later is left out.
        if (hoursLeft > 2) ScheduleBefore(*n.Event1EndReminder2, end - TimeSpan::FromHours(2), end);
        if (hoursLeft > 12) ScheduleBefore(*n.Event1EndReminder12, end - TimeSpan::FromHours(12), end);
        if (hoursLeft > 24) ScheduleBefore(*n.Event1EndReminder24, end - TimeSpan::FromHours(24), end);
    }
}

// The day is two behind the number in the field name: 0 picks the D2 reminder and 5 picks D7.
// Other days schedule nothing.
void KoNotificationManager::ScheduleDailyBonusReminder(int currentDay) {
    if (!_notifications) return;
    if (currentDay == 0) Schedule(*_notifications->DailyLoginBonusD2Reminder);
    if (currentDay == 5) Schedule(*_notifications->DailyLoginBonusD7Reminder);
}
