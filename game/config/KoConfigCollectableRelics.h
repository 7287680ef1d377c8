#pragma once
// The relics of the to-do book and the collection book: the card and book
// templates and the relic files in collection order (the first relic not
// collected is the next one). File "CollectableRelics" in the folder
// "Config", reached through the main config.

#include <string>

#include "engine/config/appconfig/VoClientConfigFileAsset.h"
#include "engine/config/assets/VoAssetBundleAsset.h"
#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "game/config/KoConfigRelicData.h"
#include "platform/engine/Texture2D.h"

class KoConfigCollectableRelics : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "CollectableRelics";
    static constexpr const char* DefaultFolder = "Config";

    VO_FIELD(VoTemplateAsset, UncollectedRelic, VoValidityChecks::Default);
    VO_FIELD(VoTemplateAsset, CollectedRelic, VoValidityChecks::Default);
    VO_FIELD(VoTemplateAsset, ClaimRelic, VoValidityChecks::Default);
    VO_FIELD(VoTemplateAsset, UnlockedRelic, VoValidityChecks::Default);
    VO_FIELD(VoTemplateAsset, LockedRelic, VoValidityChecks::Default);
    VO_FIELD(VoTemplateAsset, NextRelic, VoValidityChecks::Default);
    VO_FIELD(VoList<VoClientConfigFileAsset<KoConfigRelicData>>, CollectableRelics, VoValidityChecks::Optional);
    // Shown wherever a relic's own picture cannot be loaded.
    VO_FIELD(VoAssetBundleAsset<platform::Texture2D>, DefaultImage, VoValidityChecks::Default);

    KoConfigCollectableRelics() : KoConfigCollectableRelics(DefaultKey, DefaultFolder) {}
    KoConfigCollectableRelics(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}
};
