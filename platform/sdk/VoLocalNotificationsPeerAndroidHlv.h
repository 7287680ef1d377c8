#pragma once
// Schedules the service's notifications on the phone through the publisher
// SDK's local-notification module: localised title and content, the icon's
// drawable resource id (read once per icon from the app's "R$drawable"
// class), the notification's own id as the id it replaces, and the time in
// milliseconds since the epoch. Errors of the native side reach the caller.

#include <map>
#include <string>

#include "platform/sdk/VoLocalNotificationManager.h"

class VoLocalNotificationsPeerAndroidHlv final : public IVoLocalNotificationPeer {
public:
    void ScheduleNotification(const VoLocalNotification& notification, DateTime triggerTimeUtc,
                              const Text& playerNameKey, const Text& playerName) override;
    void CancelNotification(const VoLocalNotification& notification) override;
    std::string ToString() const override { return "VoLocalNotificationsPeerAndroidHlv"; }

    // The static int field named after the icon in that class; cached.
    int GetAndroidIconResourceId(const std::string& className, const std::string& iconName);

private:
    std::map<std::string, int> _androidIconIds;
};
