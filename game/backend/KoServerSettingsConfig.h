#pragma once
// The back end's timing settings: retry intervals and throttles of the game
// server, the player-data sync, the minimum-build request and the social
// token and ADK fetches. File "ServerSettingsConfig" in the folder
// "Config", reached through the main config so that config data can change
// it; readers take the current value at each use.

#include <string>

#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoTimeSpan.h"
#include "engine/core/base/DateTime.h"

class KoServerSettingsConfig : public VoClientConfigFile {
public:
    static constexpr const char* SingletonKey = "ServerSettingsConfig";
    static constexpr const char* DefaultFolder = "Config";

    // Read by nothing in the game.
    VO_FIELD(VoTimeSpan, MaxFrontEndWaitForConfig, TimeSpan::FromSeconds(3));
    VO_FIELD(VoTimeSpan, TimeBetweenConfigDownloadAttempts, TimeSpan::FromSeconds(30));
    // Player-data sync throttle.
    VO_FIELD(VoTimeSpan, TimeBetweenSyncRequests, TimeSpan::FromMinutes(1));
    VO_FIELD(VoTimeSpan, TimeBetweenGetMinBuildNumberRequests, TimeSpan::FromSeconds(5));
    // The quick re-login after a rejected session or token.
    VO_FIELD(VoTimeSpan, GameServerTimeBetweenLoginAttemptsShort, TimeSpan::FromSeconds(5));
    // The regular login retry.
    VO_FIELD(VoTimeSpan, GameServerTimeBetweenLoginAttemptsLong, TimeSpan::FromSeconds(5));
    VO_FIELD(VoTimeSpan, LumoTimeBetweenFetchTokenAttempts, TimeSpan::FromSeconds(5));
    VO_FIELD(VoTimeSpan, LumoTimeBetweenFetchAdkAttempts, TimeSpan::FromSeconds(5));

    KoServerSettingsConfig() : KoServerSettingsConfig(SingletonKey, DefaultFolder) {}
    KoServerSettingsConfig(const std::string& fileName, const std::string& folderName)
        : KoServerSettingsConfig(fileName, VoValidityChecks::Default, folderName) {}
    KoServerSettingsConfig(const std::string& fileName, VoValidityChecks checks, const std::string& folderName)
        : VoClientConfigFile(fileName, checks, folderName) {}
};
