#pragma once
// One relic: its picture, id, name and description. One file per relic,
// reached through the collectable-relics file by GUID; the player's record
// stores collected and viewed relics by RelicId.

#include <string>

#include "engine/config/assets/VoAssetBundleAsset.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/text/VoDisplayString.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoString.h"
#include "platform/engine/Texture2D.h"

class KoConfigRelicData : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "NewRelic";
    static constexpr const char* DefaultFolder = "Config";

    VO_FIELD(VoAssetBundleAsset<platform::Texture2D>, RelicImage, VoValidityChecks::Default);
    VO_FIELD(VoString, RelicId, VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, DisplayName, VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, DescriptionText, VoValidityChecks::Default);

    KoConfigRelicData() : KoConfigRelicData(DefaultKey, DefaultFolder) {}
    KoConfigRelicData(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}

    // Editing tools only; nothing to set up.
    void EditorOnly_Initialize() {}
};
