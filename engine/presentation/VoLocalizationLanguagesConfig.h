#pragma once
// The languages file "LocalizationConfig" in the folder "Config": the
// languages the game speaks, the first one the default. The application
// config's LocalizationConfig reference names the file in use; without one
// the file is read by its name. The value model's VoLocalizationConfig
// holds that reference; this is the same file with its languages typed.
//
//     auto config = VoLocalizationLanguagesConfig::Instance();
//     config->Languages->Count();

#include <memory>
#include <string>

#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "engine/presentation/VoLanguageInfo.h"

class VoLocalizationLanguagesConfig : public VoClientConfigFile {
public:
    static constexpr const char* SaveFileName = "LocalizationConfig";

    VO_FIELD(VoList<VoLanguageInfo>, Languages, VoValidityChecks::NotEmpty | VoValidityChecks::NotNullChild);

    VoLocalizationLanguagesConfig();
    VoLocalizationLanguagesConfig(const std::string& fileNameWithoutExtension, const std::string& relativeFolders);

    // The file in use, loaded on first use and kept.
    static std::shared_ptr<VoLocalizationLanguagesConfig> Instance();
    // The next Instance loads the file again.
    static void Unload();

    // False for an undefined or empty list or an empty id.
    bool ContainsLanguageId(const std::string& languageId) const;
    // The language at index, or null.
    VoLanguageInfo* LanguageAt(int index) const;

private:
    void AddCodeDefaultLanguage();
};
