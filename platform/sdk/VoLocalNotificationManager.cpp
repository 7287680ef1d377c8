/*
 * Decides when a configured notification may be shown and keeps one record for each. Initialize
 * has to run first, since it fills _saveData, and SaveData() throws without it. A schedule request
 * finds its record, turns away one already pending or at its view limit, takes the given or
 * configured time, moves it later until the spacing holds, then stores it in the record and hands
 * it to the peer. A showing is noticed only when UpdateExpired compares the stored times with the
 * clock, which Initialize, Schedule and CancelNotification make it do.
 */
#include "platform/sdk/VoLocalNotificationManager.h"

#include <stdexcept>

#include "engine/config/containers/VoDictionary.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDateTimeExtensions.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoObjectExtensions.h"
#include "platform/sdk/VoLocalNotificationClock.h"
#include "platform/sdk/VoLocalNotificationsPeerAndroidHlv.h"

namespace {

// Configured spans may reach the end of time: sums clamp to the date-time range.
DateTime Plus(const DateTime& time, TimeSpan span) {
    // Summed in 128 bits, since a span near the 64-bit limit would overflow before the clamp could
    // act. Tick 5 plus a span of -10 ticks gives -5 and becomes 0.
    const __int128 ticks = static_cast<__int128>(time.Ticks()) + span.Ticks();
    const std::int64_t clamped = ticks < 0                    ? 0
                                 : ticks > DateTime::MaxTicks ? DateTime::MaxTicks
                                                              : static_cast<std::int64_t>(ticks);
    return DateTime(clamped, time.Kind());
}

DateTime Minus(const DateTime& time, TimeSpan span) {
    // INT64_MIN has no positive counterpart in 64 bits, so it cannot be negated. The largest span
    // is one tick short of it, but Plus clamps the sum to MaxTicks either way.
    return Plus(time, span.Ticks() == INT64_MIN ? TimeSpan::MaxValue() : TimeSpan(-span.Ticks()));
}

std::string TimeText(const DateTime& time) { return VoDateTimeExtensions::ToStringWithKind(time); }

}  // namespace

void VoLocalNotificationManager::Initialize(const std::shared_ptr<VoDictionaryBase>& config) {
    VoAssert::IsFalse(_saveData.has_value(), "VoLocalNotificationManager is already initialized.");
    _saveData.emplace();
    _peer = std::make_unique<VoLocalNotificationsPeerAndroidHlv>();
    Log("Initialized; peer=" + VoObjectExtensions::ToStringNullSafe(_peer ? _peer->ToString() : VoArg()));
    // Without a config the service still counts as initialized, with an empty list: looking up a
    // notification then throws std::invalid_argument, not the "not initialized" error.
    if (config == nullptr || config->IsUndefined()) return;
    for (const std::shared_ptr<VoValue>& child : config->Children()) {
        auto notification = std::dynamic_pointer_cast<const VoLocalNotification>(child);
        if (notification == nullptr) continue;
        // One that cannot be loaded (a scope out of range) is left out; the
        // others are kept, and scheduling it later fails on its own.
        try {
            _saveData->push_back(VoLocalNotificationSaveData::Load(notification));
        } catch (const std::exception& error) {
            VoDebug::LogError("Local Notifications: id={0} is left out: {1}", notification->Id->Value(),
                              std::string(error.what()));
        }
    }
    // A time stored by an earlier run may have passed since; counting it here brings view counts
    // and previous times up to date before the first request.
    UpdateExpired();
}

std::vector<std::unique_ptr<VoLocalNotificationSaveData>>& VoLocalNotificationManager::SaveData() {
    if (!VoAssert::IsTrue(_saveData.has_value(), "{0}", NotInitializedMessage)) {
        throw std::logic_error(NotInitializedMessage);
    }
    return *_saveData;
}

// Linear search by the notification's own equality. The records are held by pointer, so the
// reference outlives growth of the vector, but not a second Initialize or ResetForTests.
VoLocalNotificationSaveData& VoLocalNotificationManager::GetCachedSaveData(const VoLocalNotification& notification) {
    for (const std::unique_ptr<VoLocalNotificationSaveData>& record : SaveData()) {
        if (record->Notification() == notification) return *record;
    }
    throw std::invalid_argument("Could not find save data for notification=" + notification.ToString());
}

void VoLocalNotificationManager::UpdateExpired() {
    for (const std::unique_ptr<VoLocalNotificationSaveData>& record : SaveData()) {
        // IsScheduled has to be asked as well: an unset time is the earliest there is, so
        // IsExpired alone is true for it. SetWasShown unsets the time, so a second run does not
        // count the same showing again.
        if (!record->IsScheduled() || !record->IsExpired()) continue;
        record->SetWasShown();
        Log("Was Shown: " + record->ToString());
    }
}

void VoLocalNotificationManager::TryScheduleNotification(const VoLocalNotification& notification,
                                                         DateTime idealTriggerTimeUtc, const Text& playerNameKey,
                                                         const Text& playerName) {
    Schedule(notification, idealTriggerTimeUtc, playerNameKey, playerName, nullptr);
}

void VoLocalNotificationManager::TryScheduleNotificationBefore(const VoLocalNotification& notification,
                                                               DateTime idealTriggerTimeUtc, DateTime deadlineUtc) {
    // The pointer to this local is used only during the call; a null pointer is how the other path
    // says "no deadline".
    const DateTime deadline = VoLocalNotificationClock::ToUtc(deadlineUtc);
    Schedule(notification, idealTriggerTimeUtc, Text(), Text(), &deadline);
}

void VoLocalNotificationManager::Schedule(const VoLocalNotification& notification, DateTime idealTriggerTimeUtc,
                                          const Text& playerNameKey, const Text& playerName,
                                          const DateTime* deadlineUtc) {
    VoLocalNotificationSaveData& record = GetCachedSaveData(notification);
    if (record.IsScheduled()) {
        // The time is logged before UpdateExpired, which clears it from the record. A request that
        // finds its record expired ends here too: the showing is counted, and a later call can
        // schedule again.
        if (record.IsExpired()) {
            Log("Not scheduling. Expired at " + TimeText(record.TriggerTimeUtc()) +
                "; Notification=" + notification.ToString());
            UpdateExpired();
        } else {
            Log("Not scheduling. Already scheduled for " + TimeText(record.TriggerTimeUtc()) +
                "; Notification=" + notification.ToString());
        }
        return;
    }
    if (notification.ExceedsMaxViews(record.ViewCount())) {
        Log("Not scheduling. Max views has been reached for Notification=" + record.ToString());
        return;
    }
    // Other records that came due must turn from pending to shown before the spacing is worked
    // out. This record is not scheduled here, so the view count just checked does not change.
    UpdateExpired();

    DateTime ideal = idealTriggerTimeUtc;
    if (ideal == Default()) ideal = GetIdealTriggerTimeUtc(notification);
    DateTime trigger = ideal;
    std::string reason;
    bool moved = AdjustTriggerTimeUtc(trigger, notification, reason);
    // Each move can bring the time too close to another record, so passes repeat until one moves
    // nothing. The limit also ends the case where Plus has clamped to the last tick: the time then
    // equals the pending one, is "moved" to itself, and would report a move forever.
    for (int passes = 0; moved && passes < MaxAdjustmentPasses; ++passes) {
        moved = AdjustTriggerTimeUtc(trigger, notification, reason);
    }
    // Checked after the spacing and before the record changes; a time exactly on the deadline is
    // refused.
    if (deadlineUtc != nullptr && VoLocalNotificationClock::ToUtc(trigger) >= *deadlineUtc) {
        Log("Not scheduling. Spaced to " + TimeText(trigger) + ", not before its deadline " + TimeText(*deadlineUtc) +
            (reason.empty() ? std::string() : "; adjustmentReason=" + reason) +
            "; Notification=" + notification.ToString());
        return;
    }
    record.SetWasScheduled(trigger);

    Text keyText;
    Text nameText;
    // With key "NAME" and content "Hi NAME", an empty name gives "Hi Player", while an absent name
    // stays absent and the Android peer puts in nothing. Without a key both texts stay absent and
    // the content is left alone.
    if (playerNameKey && !playerNameKey->empty()) {
        keyText = playerNameKey;
        if (playerName) nameText = playerName->empty() ? std::string(DefaultPlayerString) : *playerName;
    }
    if (_peer) _peer->ScheduleNotification(notification, record.TriggerTimeUtc(), keyText, nameText);

    Log(std::string(_peer ? "" : "[Ignored] ") + "Scheduled: " + notification.ToString() +
        "; viewCount=" + std::to_string(record.ViewCount()) + "; idealTriggerTime=" + TimeText(ideal) +
        (reason.empty() ? std::string("; ") : "; adjustmentReason=" + reason) +
        "actualTriggerTime=" + TimeText(record.TriggerTimeUtc()));
}

DateTime VoLocalNotificationManager::GetIdealTriggerTimeUtc(const VoLocalNotification& notification) const {
    VoAssert::IsFalse(notification.HasDynamicTriggerTime(),
                      "Notification with dynamic trigger times cannot return an ideal time; Notification={0}",
                      notification.ToString());
    const DateTime now = VoLocalNotificationClock::LocalNow();
    const TimeSpan delay =
        notification.TriggerTime->IsUndefined() ? TimeSpan::Zero() : notification.TriggerTime->Value();
    // The window applies to the day the delay lands on. With a window of 09:00 to 22:00, 20:00
    // plus 8 hours is 04:00 and becomes 09:00 that day; 21:30 plus 2 hours is 23:30 and becomes
    // 22:00. At 22:30 with no delay, 22:00 has passed, so it becomes 22:00 tomorrow.
    DateTime local = Plus(now, delay);
    const DateTime date = local.Date();
    if (!notification.EarliestTimeOfDay->IsUndefined() && local.TimeOfDay() < notification.EarliestTimeOfDay->Value()) {
        local = Plus(date, notification.EarliestTimeOfDay->Value());
    }
    if (!notification.LatestTimeOfDay->IsUndefined() && local.TimeOfDay() > notification.LatestTimeOfDay->Value()) {
        local = Plus(date, notification.LatestTimeOfDay->Value());
        // Pulled back to the window's end, the time may have passed already:
        // it would count as shown without ever reaching the phone.
        if (local <= now) local = Plus(local, TimeSpan(TimeSpan::TicksPerDay));
    }
    return VoLocalNotificationClock::ToUtc(DateTime::SpecifyKind(local, DateTimeKind::Local));
}

// Returns at the first record that moves the time, and the caller starts over. With a spacing of 1
// hour and records pending at 10:00 and 10:30, 09:30 goes to 11:00, the next pass moves it to
// 11:30, and the third leaves it there. The spacing used is that of the notification being
// scheduled, not of the records it is compared with.
bool VoLocalNotificationManager::AdjustTriggerTimeUtc(DateTime& triggerTimeUtc, const VoLocalNotification& notification,
                                                      std::string& reason) {
    if (notification.MinTimeBetweenMessages->IsUndefined()) return false;
    const TimeSpan spacing = notification.MinTimeBetweenMessages->Value();
    if (spacing <= TimeSpan::Zero()) return false;
    triggerTimeUtc = VoLocalNotificationClock::ToUtc(triggerTimeUtc);

    for (const std::unique_ptr<VoLocalNotificationSaveData>& record : SaveData()) {
        const std::string id = std::to_string(record->Notification().Id->Value());
        if (record->IsScheduled()) {
            const DateTime pending = record->TriggerTimeUtc();
            if (AjustIfSameTime(triggerTimeUtc, pending, spacing)) {
                reason += "Same time as pending, id=" + id + "; ";
                return true;
            }
            if (AdjustIfTooSoonBefore(triggerTimeUtc, pending, spacing)) {
                reason += "To soon before pending, id=" + id + "; ";
                return true;
            }
            if (AdjustIfTooSoonAfter(triggerTimeUtc, pending, spacing)) {
                reason = "To soon after pending, id=" + id + "; ";
                return true;
            }
        }
        // Covers the notification's own last showing as well, so repeats of one message keep the
        // distance too.
        if (record->HasBeenShown() && AdjustIfTooSoonAfter(triggerTimeUtc, record->PrevTriggerTimeUtc(), spacing)) {
            reason = "To soon after shown, id=" + id + "; ";
            return true;
        }
    }
    return false;
}

bool VoLocalNotificationManager::AjustIfSameTime(DateTime& a, const DateTime& b, TimeSpan span) {
    // The range tests below would catch equal times too; asking this first gives the move its own
    // reason text.
    if (a != b) return false;
    a = DateTime::SpecifyKind(Plus(b, span), DateTimeKind::Utc);
    return true;
}

bool VoLocalNotificationManager::AdjustIfTooSoonBefore(DateTime& a, const DateTime& b, TimeSpan span) {
    // Moves past the pending time, not ahead of it. With b at 10:00 and a span of 1 hour, 09:00 is
    // far enough and stays, while 09:01 becomes 11:00.
    if (!(a <= b && a > Minus(b, span))) return false;
    a = DateTime::SpecifyKind(Plus(b, span), DateTimeKind::Utc);
    return true;
}

bool VoLocalNotificationManager::AdjustIfTooSoonAfter(DateTime& a, const DateTime& b, TimeSpan span) {
    // The upper bound is open, so a time that was just moved to b plus the span passes the same
    // test on the next pass.
    if (!(a >= b && a < Plus(b, span))) return false;
    a = DateTime::SpecifyKind(Plus(b, span), DateTimeKind::Utc);
    return true;
}

void VoLocalNotificationManager::CancelNotification(const VoLocalNotification& notification) {
    Log("Cancel: " + notification.ToString());
    // Runs before the record is cancelled: a time that has already passed is counted as a showing,
    // where Cancel alone would wipe it uncounted.
    UpdateExpired();
    VoLocalNotificationSaveData& record = GetCachedSaveData(notification);
    if (_peer) _peer->CancelNotification(notification);
    record.Cancel();
}

void VoLocalNotificationManager::Log(const std::string& message) {
    VoDebug::LogProd("Local Notifications: {0}", message);
}

// Only memory is cleared. The preferences and whatever the peer has scheduled stay, so the next
// Initialize loads the stored records again.
void VoLocalNotificationManager::ResetForTests() {
    _peer.reset();
    _saveData.reset();
}
