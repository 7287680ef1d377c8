#pragma once
// The reaction icons that a conversation step can show. File
// "ConvoReactions" in the folder "Config", reached through the main config.

#include <string>

#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"

class KoConfigConvoReactions : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "ConvoReactions";
    static constexpr const char* DefaultFolder = "Config";

    VO_FIELD(VoTemplateAsset, Exclamation, VoValidityChecks::Default);
    VO_FIELD(VoTemplateAsset, QuestionMark, VoValidityChecks::Default);

    KoConfigConvoReactions() : KoConfigConvoReactions(DefaultKey, DefaultFolder) {}
    KoConfigConvoReactions(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}
};
