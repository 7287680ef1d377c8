#pragma once
// The collectable friends of the to-do book: the cards of uncollected and
// collected friends and the friend files in display order. File
// "CollectableFriends" in the folder "Config", reached through the main config.

#include <string>

#include "engine/config/appconfig/VoClientConfigFileAsset.h"
#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "game/config/KoConfigFriendData.h"

class KoConfigCollectableFriends : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "CollectableFriends";
    static constexpr const char* DefaultFolder = "Config";

    VO_FIELD(VoTemplateAsset, UncollectedFriend, VoValidityChecks::Default);
    VO_FIELD(VoTemplateAsset, CollectedFriend, VoValidityChecks::Default);
    VO_FIELD(VoList<VoClientConfigFileAsset<KoConfigFriendData>>, CollectableFriends, VoValidityChecks::Optional);

    KoConfigCollectableFriends() : KoConfigCollectableFriends(DefaultKey, DefaultFolder) {}
    KoConfigCollectableFriends(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}
};
