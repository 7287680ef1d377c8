#pragma once
// The engine's local notifications: decides when each configured
// notification may be shown (a delay from now inside a local time-of-day
// window, spaced from the others, up to a number of showings), hands it to
// the platform peer and keeps each one's state (VoLocalNotificationSaveData).
// A scheduled notification counts as shown once its time has passed and the
// service next looks.
//
//   VoLocalNotificationManager& manager = VoLocalNotificationManager::Instance();
//   manager.Initialize(notificationsFile);                       // once
//   manager.TryScheduleNotification(*file->Continue);             // its own delay and window
//   manager.TryScheduleNotification(*file->LivesRefilled, livesFullUtc);
//   manager.CancelNotification(*file->Continue);
//
// Times come from VoLocalNotificationClock. Main thread only; Instance may be
// reached from any thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/DateTime.h"
#include "engine/core/base/VoLockedSingleton.h"
#include "platform/sdk/VoLocalNotification.h"
#include "platform/sdk/VoLocalNotificationSaveData.h"

class VoDictionaryBase;

// The phone's scheduler.
class IVoLocalNotificationPeer {
public:
    using Text = std::optional<std::string>;
    virtual ~IVoLocalNotificationPeer() = default;
    // The content's every key text is replaced by the name text.
    virtual void ScheduleNotification(const VoLocalNotification& notification, DateTime triggerTimeUtc,
                                      const Text& playerNameKey, const Text& playerName) = 0;
    virtual void CancelNotification(const VoLocalNotification& notification) = 0;
    virtual std::string ToString() const = 0;
};

class VoLocalNotificationManager {
public:
    using Text = std::optional<std::string>;
    static constexpr const char* DefaultPlayerString = "Player";
    static constexpr const char* NotInitializedMessage = "VoLocalNotificationManager must be initialized before use.";
    // A candidate moved by the spacing rules is checked again, this many times more at most.
    static constexpr int MaxAdjustmentPasses = 1000;

    static VoLocalNotificationManager& Instance() { return VoLocalNotificationManager::Singleton::Instance(); }
    // The earliest date-time: no ideal time given.
    static DateTime Default() { return DateTime::MinValue(); }

    // Builds one record per notification of the config, in order, from the
    // preferences, and the Android peer. Asserts when already initialised,
    // and builds them again.
    void Initialize(const std::shared_ptr<VoDictionaryBase>& config);
    bool IsInitialized() const noexcept { return _saveData.has_value(); }

    void TryScheduleNotification(const VoLocalNotification& notification) {
        TryScheduleNotification(notification, Default(), Text(), Text());
    }
    void TryScheduleNotification(const VoLocalNotification& notification, DateTime idealTriggerTimeUtc) {
        TryScheduleNotification(notification, idealTriggerTimeUtc, Text(), Text());
    }
    void TryScheduleNotification(const VoLocalNotification& notification, const Text& playerNameKey,
                                 const Text& playerName) {
        TryScheduleNotification(notification, Default(), playerNameKey, playerName);
    }
    void TryScheduleNotification(const VoLocalNotification& notification, DateTime idealTriggerTimeUtc,
                                 const Text& playerNameKey, const Text& playerName);
    // As with a time, for a message that only holds before a deadline (an
    // event's end): one the spacing moves to the deadline or later is not
    // scheduled, and its record stays as it was.
    void TryScheduleNotificationBefore(const VoLocalNotification& notification, DateTime idealTriggerTimeUtc,
                                       DateTime deadlineUtc);
    void CancelNotification(const VoLocalNotification& notification);

    // Asserts and throws std::logic_error before initialisation.
    std::vector<std::unique_ptr<VoLocalNotificationSaveData>>& SaveData();
    // Throws std::invalid_argument for a notification without a record.
    VoLocalNotificationSaveData& GetCachedSaveData(const VoLocalNotification& notification);

    // Counts every scheduled record whose time has passed as shown.
    void UpdateExpired();
    // The notification's delay from now, inside its time-of-day window, as UTC.
    DateTime GetIdealTriggerTimeUtc(const VoLocalNotification& notification) const;
    // One pass of the spacing rules over the records; true when it moved the time.
    bool AdjustTriggerTimeUtc(DateTime& triggerTimeUtc, const VoLocalNotification& notification, std::string& reason);
    static bool AjustIfSameTime(DateTime& a, const DateTime& b, TimeSpan span);
    static bool AdjustIfTooSoonBefore(DateTime& a, const DateTime& b, TimeSpan span);
    static bool AdjustIfTooSoonAfter(DateTime& a, const DateTime& b, TimeSpan span);

    static void Log(const std::string& message);

    // The peer in use; null leaves scheduling to the records alone.
    IVoLocalNotificationPeer* Peer() const noexcept { return _peer.get(); }
    void SetPeer(std::unique_ptr<IVoLocalNotificationPeer> peer) { _peer = std::move(peer); }
    // Tests: back to the uninitialised service.
    void ResetForTests();

private:
    void Schedule(const VoLocalNotification& notification, DateTime idealTriggerTimeUtc, const Text& playerNameKey,
                  const Text& playerName, const DateTime* deadlineUtc);

    using Singleton = VoLockedSingleton<VoLocalNotificationManager>;
    friend class VoLockedSingleton<VoLocalNotificationManager>;
    VoLocalNotificationManager() = default;

    std::unique_ptr<IVoLocalNotificationPeer> _peer;
    std::optional<std::vector<std::unique_ptr<VoLocalNotificationSaveData>>> _saveData;
};
