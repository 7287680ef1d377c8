#pragma once
// The timed promotional buttons of the map, keyed by PlacementId. File
// "PlacementButtons" in the folder "Config", reached through the main config.

#include <string>

#include "engine/config/appconfig/VoOrderedSet.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "game/meta/KoPlacementButton.h"

class KoConfigPlacementButtons : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "PlacementButtons";
    static constexpr const char* DefaultFolder = "Config";

    VO_FIELD(VoOrderedSet<KoPlacementButton>, CurrentPlacementButtons, VoValidityChecks::Optional);

    KoConfigPlacementButtons() : KoConfigPlacementButtons(DefaultKey, DefaultFolder) {}
    KoConfigPlacementButtons(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}
};
