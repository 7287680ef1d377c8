#pragma once
// What the local-notification service remembers of one configured
// notification: how often it counted as shown, when it is scheduled and when
// it was last shown. Kept in the preferences under "fln_" keys, per device
// ("fln_ViewCount_5") or per local player ("fln_ViewCount_p1_5"); every
// change is written at once.
//
//   auto record = VoLocalNotificationSaveData::Load(notification);
//   if (!record->IsScheduled()) record->SetWasScheduled(when);

#include <memory>
#include <optional>
#include <string>

#include "engine/core/base/DateTime.h"
#include "platform/sdk/VoLocalNotification.h"

class VoLocalNotificationSaveData {
public:
    // While one is open on this thread, records are written to the
    // preferences at once but reach storage in one save, when the last
    // batch closes: a pass over many records flushes the file once.
    class SaveBatch {
    public:
        SaveBatch() noexcept;
        ~SaveBatch();
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;
    };

    using PlayerId = std::optional<std::string>;

    static constexpr const char* KeyPrefix = "fln_";
    static constexpr const char* ViewCountField = "ViewCount";
    static constexpr const char* TriggerTimeField = "TriggerTime";
    static constexpr const char* PrevTriggerTimeField = "PrevTriggerTime";

    // The earliest date-time converted to UTC: no time.
    static DateTime Unset();

    VoLocalNotificationSaveData(std::shared_ptr<const VoLocalNotification> notification, int viewCount,
                                DateTime triggerTimeUtc, DateTime prevTriggerTimeUtc);

    // From the preferences of the scope's owner (the current player for
    // PerPlayer). Throws VoArgumentOutOfRangeException for another scope.
    static std::unique_ptr<VoLocalNotificationSaveData> Load(std::shared_ptr<const VoLocalNotification> notification);
    // A record whose stored times cannot be read starts fresh (logged).
    static std::unique_ptr<VoLocalNotificationSaveData> CreateFromPreferences(
        std::shared_ptr<const VoLocalNotification> notification, const PlayerId& playerId);
    // Writes the three keys under the scope's owner; throws as Load does.
    void Save() const;
    void SaveToPreferences(const PlayerId& playerId) const;
    static std::string GetPreferenceKey(const std::string& fieldName, int notificationId, const PlayerId& playerId);

    // Counted as shown: one more view, its time becomes the previous one.
    void SetWasShown();
    void Cancel();
    void SetWasScheduled(DateTime triggerTimeUtc);

    const VoLocalNotification& Notification() const noexcept { return *_notification; }
    const std::shared_ptr<const VoLocalNotification>& NotificationPtr() const noexcept { return _notification; }
    int ViewCount() const noexcept { return _viewCount; }
    DateTime TriggerTimeUtc() const noexcept { return _triggerTimeUtc; }
    DateTime PrevTriggerTimeUtc() const noexcept { return _prevTriggerTimeUtc; }

    bool IsScheduled() const { return _triggerTimeUtc != Unset(); }
    // Its time has come (at or before now).
    bool IsExpired() const;
    bool HasBeenShown() const { return _prevTriggerTimeUtc != Unset(); }

    std::string ToString() const;

private:
    static PlayerId OwnerOf(const VoLocalNotification& notification);

    std::shared_ptr<const VoLocalNotification> _notification;
    int _viewCount = 0;
    DateTime _triggerTimeUtc;
    DateTime _prevTriggerTimeUtc;
};
