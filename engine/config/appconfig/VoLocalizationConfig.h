#pragma once
// The localisation config file that the application config points to. Its
// languages and text tables come with the localisation layer; until then it
// is a config file of no fields, so the reference can be held and loaded.

#include <string>

#include "engine/config/files/VoClientConfigFile.h"

class VoLocalizationConfig : public VoClientConfigFile {
public:
    static constexpr const char* DefaultFileName = "LocalizationConfig";

    VoLocalizationConfig();
    VoLocalizationConfig(const std::string& fileNameWithoutExtension, const std::string& relativeFolders);
};
