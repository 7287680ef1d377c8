#pragma once
// The news panel: the icon sets that posts pick from by number, and the
// post files in display order. File "NewsPanelSettings" in the folder
// "Config", reached through the main config.

#include <string>

#include "engine/config/appconfig/VoClientConfigFileAsset.h"
#include "engine/config/appconfig/VoOrderedSet.h"
#include "engine/config/assets/VoAssetBundleAsset.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "game/config/KoConfigNewsPost.h"
#include "platform/engine/Texture2D.h"

class KoConfigNewsPanel : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "NewsPanelSettings";
    static constexpr const char* DefaultFolder = "Config";

    // A post's newsIcon number picks the icon at that position.
    VO_FIELD(VoOrderedSet<VoAssetBundleAsset<platform::Texture2D>>, AvailableNewsIcons, VoValidityChecks::Optional);
    // A post's buttonIcon number picks the icon at that position.
    VO_FIELD(VoOrderedSet<VoAssetBundleAsset<platform::Texture2D>>, AvailableButtonIcons, VoValidityChecks::Optional);
    VO_FIELD(VoOrderedSet<VoClientConfigFileAsset<KoConfigNewsPost>>, NewsPosts, VoValidityChecks::Optional);

    KoConfigNewsPanel() : KoConfigNewsPanel(DefaultKey, DefaultFolder) {}
    KoConfigNewsPanel(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}
};
