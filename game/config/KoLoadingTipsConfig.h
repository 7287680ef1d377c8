#pragma once
// The tip templates of the puzzle loading screen, one picked with equal
// chance per load (every loading scene but the map's). File "LoadingTips" in
// the folder "Config", reached through the main config.

#include <string>

#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"

class KoLoadingTipsConfig : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "LoadingTips";
    static constexpr const char* DefaultFolder = "Config";

    VO_FIELD(VoList<VoTemplateAsset>, PuzzleLoadingTips, VoValidityChecks::Default);

    KoLoadingTipsConfig() : KoLoadingTipsConfig(DefaultKey, DefaultFolder) {}
    KoLoadingTipsConfig(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}
};
