#pragma once
// The local notifications the game schedules on the phone: the seven of the
// welcome campaign (offered when the notification manager is created), the
// reminders placed when the application loses focus, and the reminders
// before a timed event ends. File "LocalNotifications" in the folder
// "Config", reached through the main config. Ids, texts and timings are
// data; the notification service keeps each one's saved state by its Id.

#include <optional>
#include <string>

#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "platform/sdk/VoLocalNotification.h"

class KoLocalNotifications : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "LocalNotifications";
    static constexpr const char* DefaultFolder = "Config";

    VO_FIELD(VoLocalNotification, WelcomeOnboardingCampaignD1);
    VO_FIELD(VoLocalNotification, WelcomeOnboardingCampaignD3);
    VO_FIELD(VoLocalNotification, WelcomeOnboardingCampaignD7);
    VO_FIELD(VoLocalNotification, WelcomeOnboardingCampaignD10);
    VO_FIELD(VoLocalNotification, WelcomeOnboardingCampaignD14);
    VO_FIELD(VoLocalNotification, WelcomeOnboardingCampaignD20);
    VO_FIELD(VoLocalNotification, WelcomeOnboardingCampaignD30);
    // Focus lost or quit, lives not full: at the moment they will be.
    VO_FIELD(VoLocalNotification, LivesRefilled);
    // Focus lost or quit, without stars.
    VO_FIELD(VoLocalNotification, Continue);
    // Focus lost or quit, with stars.
    VO_FIELD(VoLocalNotification, StarsToExplore);
    // After a daily bonus is claimed on bonus day 0 and 5.
    VO_FIELD(VoLocalNotification, DailyLoginBonusD2Reminder);
    VO_FIELD(VoLocalNotification, DailyLoginBonusD7Reminder);
    // Before the end of a running Event1 event.
    VO_FIELD(VoLocalNotification, Event1EndReminder24);
    VO_FIELD(VoLocalNotification, Event1EndReminder12);
    VO_FIELD(VoLocalNotification, Event1EndReminder2);

    KoLocalNotifications() : KoLocalNotifications(DefaultKey, DefaultFolder) {}
    KoLocalNotifications(const std::string& fileKey, const std::string& folderName)
        : VoClientConfigFile(fileKey, VoValidityChecks::Default, folderName) {}

    // Every notification has its own Id (an unset one reads 0).
    std::optional<std::string> DoCustomValidation() const override;
};
