#pragma once
// The banned-words list for player names: a name that holds any entry as a
// substring (exact, case-sensitive) is refused by the name entry. File
// "BannedWords" in the folder "Config", reached through the main config.

#include <string>

#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoString.h"

class KoBannedWords : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "BannedWords";
    static constexpr const char* DefaultFolder = "Config";

    VO_FIELD(VoList<VoString>, BlackList, VoValidityChecks::Optional);

    KoBannedWords() : KoBannedWords(DefaultKey, DefaultFolder) {}
    KoBannedWords(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}
};
