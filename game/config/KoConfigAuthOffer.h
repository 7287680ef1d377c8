#pragma once
// The gold offered for signing in with the social account: the level number
// of the first offer, the spacing of later ones, how often it shows on its
// own and the reward. File "AuthOffer" in the folder "Config", reached
// through the main config; player set-up and the news panel read it.

#include <string>

#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"

class KoConfigAuthOffer : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "AuthOffer";
    static constexpr const char* DefaultFolder = "Config";

    VO_FIELD(VoInt, LevelNumberOfFirstAuthOffer, VoValidityChecks::Default);
    VO_FIELD(VoInt, LevelsBetweenAuthOffers, VoValidityChecks::Default);
    VO_FIELD(VoInt, MaxAutomaticAppearances, VoValidityChecks::Default);
    VO_FIELD(VoInt, GoldReward, VoValidityChecks::Default);
    // The gold's source name and the key of the reward's granted status.
    VO_FIELD(VoString, RewardId, VoValidityChecks::Default);

    KoConfigAuthOffer() : KoConfigAuthOffer(DefaultKey, DefaultFolder) {}
    KoConfigAuthOffer(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}
};
