/*
 * Keeps one notification's view count, pending time and last shown time, and mirrors them in the
 * preferences. Load picks the owner from the scope and reads three keys; SetWasShown, Cancel and
 * SetWasScheduled change the fields and write all three back through Save. Times are held in UTC,
 * and "no time" is the value of Unset(), which IsScheduled and HasBeenShown compare with for
 * equality. An open SaveBatch on the thread holds back only the final flush to storage.
 */
#include "platform/sdk/VoLocalNotificationSaveData.h"

#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/config/values/VoDateTime.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDateTimeExtensions.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoExceptions.h"
#include "platform/engine/Preferences.h"
#include "platform/sdk/VoLocalNotificationClock.h"

namespace {

// Zone offsets stay within a day, so a stored time in the first two days of
// the calendar is "no time" written under another zone (the device
// travelled); read as a real time it would count as a showing.
constexpr std::int64_t UnsetTolerance = 2 * TimeSpan::TicksPerDay;

// A missing or empty entry means no time, but text that cannot be parsed throws, so that
// CreateFromPreferences can log it and start fresh.
DateTime ReadTime(const std::string& key) {
    if (!platform::Preferences::HasKey(key)) return VoLocalNotificationSaveData::Unset();
    const std::string text = platform::Preferences::GetString(key);
    if (text.empty()) return VoLocalNotificationSaveData::Unset();
    const std::optional<DateTime> parsed = DateTime::TryParseRoundTrip(text);
    if (!parsed) throw std::invalid_argument("String '" + text + "' was not recognized as a valid DateTime.");
    const DateTime utc = VoLocalNotificationClock::ToUtc(*parsed);
    // A device at UTC-5 stores "no time" as 05:00 on the first day. Read under another zone, 5
    // hours is below the 48-hour limit, so it becomes the current Unset() and the equality tests
    // still hold.
    return utc.Ticks() < UnsetTolerance ? VoLocalNotificationSaveData::Unset() : utc;
}

std::string TimeText(const DateTime& time, bool unset) {
    return unset ? std::string("Unset") : VoDateTimeExtensions::ToStringWithKind(time);
}

// The depth counts nested batches; pending notes that a record was written meanwhile and still
// needs the flush.
struct OpenBatches {
    int depth = 0;
    bool pending = false;
};
// One per thread, so a batch does not delay saves made on other threads.
thread_local OpenBatches batches;

}  // namespace

VoLocalNotificationSaveData::SaveBatch::SaveBatch() noexcept { ++batches.depth; }

VoLocalNotificationSaveData::SaveBatch::~SaveBatch() {
    // With two nested batches the inner one takes the depth from 2 to 1 and leaves; the outer one
    // reaches 0 and saves. A batch in which nothing was written saves nothing.
    if (--batches.depth > 0 || !batches.pending) return;
    batches.pending = false;
    platform::Preferences::Save();
}

DateTime VoLocalNotificationSaveData::Unset() {
    const DateTime earliest = DateTime::SpecifyKind(DateTime::MinValue(), DateTimeKind::Local);
    if (VoLocalNotificationClock::FixedZone()) return VoLocalNotificationClock::ToUtc(earliest);
    // Under the device's zone the conversion takes a dozen zone look-ups,
    // and every IsScheduled asks for it: kept until TZ names another zone.
    struct Kept {
        std::optional<std::string> zone;
        DateTime value;
        bool set = false;
    };
    thread_local Kept kept;
    const char* tz = std::getenv("TZ");
    const std::optional<std::string> zone = tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
    // The flag is needed because an absent TZ equals the empty zone of a fresh Kept, which would
    // otherwise hand out a value that was never computed.
    if (!kept.set || kept.zone != zone) {
        kept = {zone, VoLocalNotificationClock::ToUtc(earliest), true};
    }
    return kept.value;
}

VoLocalNotificationSaveData::VoLocalNotificationSaveData(std::shared_ptr<const VoLocalNotification> notification,
                                                         int viewCount, DateTime triggerTimeUtc,
                                                         DateTime prevTriggerTimeUtc)
    : _notification(std::move(notification)),
      _viewCount(viewCount),
      _triggerTimeUtc(VoLocalNotificationClock::ToUtc(triggerTimeUtc)),
      _prevTriggerTimeUtc(VoLocalNotificationClock::ToUtc(prevTriggerTimeUtc)) {
    if (_notification == nullptr) throw std::invalid_argument("notification");
}

// The current player is looked up at each call rather than remembered in the record. A scope value
// outside the two cases falls out of the switch and throws.
VoLocalNotificationSaveData::PlayerId VoLocalNotificationSaveData::OwnerOf(const VoLocalNotification& notification) {
    const SaveDataScope scope = notification.Scope->Value();
    switch (scope) {
        case SaveDataScope::PerDevice: return std::nullopt;
        case SaveDataScope::PerPlayer: return VoPlayerManager::Instance().CurrentPlayer().PlayerId();
    }
    throw VoArgumentOutOfRangeException("Scope", static_cast<std::int64_t>(scope));
}

std::unique_ptr<VoLocalNotificationSaveData> VoLocalNotificationSaveData::Load(
    std::shared_ptr<const VoLocalNotification> notification) {
    if (notification == nullptr) throw std::invalid_argument("notification");
    // Worked out before the pointer is moved into the next call.
    const PlayerId owner = OwnerOf(*notification);
    return CreateFromPreferences(std::move(notification), owner);
}

std::unique_ptr<VoLocalNotificationSaveData> VoLocalNotificationSaveData::CreateFromPreferences(
    std::shared_ptr<const VoLocalNotification> notification, const PlayerId& playerId) {
    const int id = notification->Id->Value();
    const std::string countKey = GetPreferenceKey(ViewCountField, id, playerId);
    // The view count key alone decides whether a saved record exists. A fresh record is not
    // written here; its keys appear with its first change.
    if (platform::Preferences::HasKey(countKey)) {
        try {
            const DateTime trigger = ReadTime(GetPreferenceKey(TriggerTimeField, id, playerId));
            const DateTime previous = ReadTime(GetPreferenceKey(PrevTriggerTimeField, id, playerId));
            // The pointer is copied, not moved, because the fallback below still needs it if
            // something in this block throws.
            return std::make_unique<VoLocalNotificationSaveData>(notification, platform::Preferences::GetInt(countKey),
                                                                 trigger, previous);
        } catch (const std::exception& error) {
            VoDebug::LogError("Local Notifications: unreadable saved state of id={0}, starting fresh: {1}", id,
                              std::string(error.what()));
        }
    }
    return std::make_unique<VoLocalNotificationSaveData>(std::move(notification), 0, Unset(), Unset());
}

void VoLocalNotificationSaveData::Save() const { SaveToPreferences(OwnerOf(*_notification)); }

void VoLocalNotificationSaveData::SaveToPreferences(const PlayerId& playerId) const {
    const int id = _notification->Id->Value();
    platform::Preferences::SetInt(GetPreferenceKey(ViewCountField, id, playerId), _viewCount);
    platform::Preferences::SetString(GetPreferenceKey(TriggerTimeField, id, playerId),
                                     VoDateTime::ToIso8601Utc(_triggerTimeUtc));
    platform::Preferences::SetString(GetPreferenceKey(PrevTriggerTimeField, id, playerId),
                                     VoDateTime::ToIso8601Utc(_prevTriggerTimeUtc));
    if (batches.depth > 0) {
        batches.pending = true;
        return;
    }
    platform::Preferences::Save();
}

// Stored records are found only by this exact text, such as "fln_TriggerTime_p1_5". Changing the
// prefix, a field name or the order makes existing records look absent, and their counts start at
// 0 again.
std::string VoLocalNotificationSaveData::GetPreferenceKey(const std::string& fieldName, int notificationId,
                                                          const PlayerId& playerId) {
    std::string key = std::string(KeyPrefix) + fieldName + "_";
    if (playerId) key += *playerId + "_";
    return key + std::to_string(notificationId);
}

void VoLocalNotificationSaveData::SetWasShown() {
    // Stops at the largest int, since a signed overflow is undefined and a negative count would
    // slip under a view limit.
    if (_viewCount < std::numeric_limits<int>::max()) ++_viewCount;
    // Copied before it is cleared: a count of 2 with a trigger at 10:00 becomes 3, last shown at
    // 10:00, nothing pending. The caller makes sure that a time is set.
    _prevTriggerTimeUtc = _triggerTimeUtc;
    _triggerTimeUtc = Unset();
    Save();
}

// The view count and the last shown time stay, so limits and spacing still take earlier showings
// into account.
void VoLocalNotificationSaveData::Cancel() {
    _triggerTimeUtc = Unset();
    Save();
}

void VoLocalNotificationSaveData::SetWasScheduled(DateTime triggerTimeUtc) {
    _triggerTimeUtc = VoLocalNotificationClock::ToUtc(triggerTimeUtc);
    Save();
}

// Also true for an unset time, so callers ask IsScheduled first.
bool VoLocalNotificationSaveData::IsExpired() const { return _triggerTimeUtc <= VoLocalNotificationClock::UtcNow(); }

std::string VoLocalNotificationSaveData::ToString() const {
    return "Notification=" + _notification->ToString() + "; ViewCount=" + std::to_string(_viewCount) +
           "; TriggerTimeUtc=" + TimeText(_triggerTimeUtc, !IsScheduled()) +
           "; PrevTriggerTimeUtc=" + TimeText(_prevTriggerTimeUtc, !HasBeenShown());
}
