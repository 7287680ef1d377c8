#pragma once
// One language's text table: the config file "DisplayText_<LanguageId>" in
// the folder "Config", with a build-artifacts layer of the same name under
// "BuildArtifacts/Text", mapping text keys and field keys to texts.
//
//     auto table = VoDisplayTextConfig::LoadForLanguageId("de-DE", VoValidationMode::LogErrors);
//     if (const VoDisplayTextString* text = table->Find("Shop.Title")) ...

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "engine/presentation/VoDisplayTextString.h"

class VoLanguageInfo;

class VoDisplayTextConfig : public VoClientConfigFile {
public:
    static constexpr const char* SaveFileName = "DisplayText";
    static constexpr const char* BuildArtifactsFolder = "BuildArtifacts/Text";

    VO_FIELD(VoDisplayTextTable, Text, VoValidityChecks::Optional);

    VoDisplayTextConfig(const std::string& fileNameWithoutExtension, const std::string& relativeFolders);

    // "DisplayText_" and the id.
    static std::string CreateConfigFileName(const std::string& languageId);
    // A new, unloaded table for the id in "Config". An id that is not a
    // plain file name names no file: the table has no layers.
    static std::shared_ptr<VoDisplayTextConfig> InstanceForLanguageId(const std::string& languageId);
    // The table loaded through its layers and validated with the mode.
    static std::shared_ptr<VoDisplayTextConfig> LoadForLanguageId(const std::string& languageId,
                                                                  VoValidationMode validationMode);
    static std::shared_ptr<VoDisplayTextConfig> LoadForLanguage(const VoLanguageInfo& language,
                                                                VoValidationMode validationMode);

    // The entry for the key; null when there is none.
    const VoDisplayTextString* Find(std::string_view key) const;

    using Match = std::pair<std::string, std::shared_ptr<VoDisplayTextString>>;
    // Every entry whose text contains the search text, in table order;
    // without caseSensitive both sides are lower-cased in the culture of
    // the language code (the invariant culture for none).
    std::vector<Match> FindMatchingText(const std::optional<std::string>& searchText, bool caseSensitive,
                                        const std::optional<std::string>& languageCode) const;

    // Whether any layer of the table exists as a file.
    bool HasAnyLayerFile() const;

    // Reads nothing for a table whose id was refused.
    void LoadCombined(VoValidationMode validationMode, bool verbose) override;

private:
    bool _namesNoFile = false;
};
