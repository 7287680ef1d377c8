/*
 * Names, loads and searches one language's text table. The language id becomes a file name, the
 * name is checked, and the constructor adds a build-artifacts layer to what the base class sets
 * up; loading then goes through LoadCombined. An id that fails the check still yields a table
 * object, marked by _namesNoFile, and both LoadCombined and HasAnyLayerFile consult that flag
 * before touching files. Callers therefore get a non-null table either way.
 */
#include "engine/presentation/VoDisplayTextConfig.h"

#include "engine/core/base/VoDebug.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/core/files/VoPlainFileName.h"
#include "engine/presentation/VoCulture.h"
#include "engine/presentation/VoLanguageInfo.h"

VoDisplayTextConfig::VoDisplayTextConfig(const std::string& fileNameWithoutExtension,
                                         const std::string& relativeFolders)
    : VoClientConfigFile(fileNameWithoutExtension, relativeFolders) {
    // A name that is not plain gets no build-artifacts path here, so it is never joined to that
    // folder.
    if (VoIsPlainFileName(fileNameWithoutExtension)) {
        SetBuildArtifactsPath(VoEngineFilePath(VoEngineFolderTypes::StreamingAssets, BuildArtifactsFolder,
                                               fileNameWithoutExtension, std::string(FileExtension)));
    }
}

std::string VoDisplayTextConfig::CreateConfigFileName(const std::string& languageId) {
    return std::string(SaveFileName) + "_" + languageId;
}

std::shared_ptr<VoDisplayTextConfig> VoDisplayTextConfig::InstanceForLanguageId(const std::string& languageId) {
    const std::string name = CreateConfigFileName(languageId);
    // The id comes from config files: a name that could leave the folder is
    // refused, and the table reads nothing.
    if (!VoIsPlainFileName(name)) {
        VoDebug::LogError("Display text table for language id '{0}' refused: not a plain file name", languageId);
        auto table = std::make_shared<VoDisplayTextConfig>(std::string(SaveFileName), ClientConfigFolderName);
        // The fallback name is the bare "DisplayText", which could match real files; the flag
        // keeps the refused table from reading them or reporting that they exist.
        table->_namesNoFile = true;
        return table;
    }
    return std::make_shared<VoDisplayTextConfig>(name, ClientConfigFolderName);
}

std::shared_ptr<VoDisplayTextConfig> VoDisplayTextConfig::LoadForLanguageId(const std::string& languageId,
                                                                            VoValidationMode validationMode) {
    std::shared_ptr<VoDisplayTextConfig> table = InstanceForLanguageId(languageId);
    // Returns the table whether or not a file was found; HasAnyLayerFile tells the two cases
    // apart.
    table->LoadCombined(validationMode, false);
    return table;
}

std::shared_ptr<VoDisplayTextConfig> VoDisplayTextConfig::LoadForLanguage(const VoLanguageInfo& language,
                                                                          VoValidationMode validationMode) {
    return LoadForLanguageId(language.Id(), validationMode);
}

const VoDisplayTextString* VoDisplayTextConfig::Find(std::string_view key) const {
    // The cast is unchecked, so every child of Text must be a VoDisplayTextString. A null from
    // FindChild passes through, and the caller does not own the result.
    return static_cast<const VoDisplayTextString*>(Text->FindChild(key));
}

std::vector<VoDisplayTextConfig::Match> VoDisplayTextConfig::FindMatchingText(
    const std::optional<std::string>& searchText, bool caseSensitive,
    const std::optional<std::string>& languageCode) const {
    std::vector<Match> matches;
    // An empty search would be found at position 0 of every text, so it is answered with no
    // matches instead.
    if (!searchText || searchText->empty() || Text->IsNullOrUndefined()) return matches;
    const std::shared_ptr<const VoCulture> culture =
        languageCode ? VoCulture::Get(*languageCode) : VoCulture::Invariant();
    // Search and texts must be lowered by the same culture. Under "tr-TR", "ISI" lowers to "ısı"
    // and a search for "ı" finds it; in the invariant culture it lowers to "isi" and the search
    // misses.
    const std::string search = caseSensitive ? *searchText : culture->ToLower(*searchText);
    for (const std::string& key : Text->Keys()) {
        auto entry = std::static_pointer_cast<VoDisplayTextString>(Text->FindSharedChild(key));
        if (entry == nullptr || !entry->Value()) continue;
        const std::string& text = *entry->Value();
        const bool found = caseSensitive ? text.find(search) != std::string::npos
                                         : culture->ToLower(text).find(search) != std::string::npos;
        if (found) {
            // The match shares ownership of the entry, so it stays valid without the table.
            matches.emplace_back(key, std::move(entry));
        }
    }
    return matches;
}

void VoDisplayTextConfig::LoadCombined(VoValidationMode validationMode, bool verbose) {
    if (_namesNoFile) return;
    VoClientConfigFile::LoadCombined(validationMode, verbose);
}

bool VoDisplayTextConfig::HasAnyLayerFile() const {
    if (_namesNoFile) return false;
    for (const VoEngineFilePath* path :
         {&AppBundlePath(), &BuildArtifactsPath(), &DownloadedPathWithGuid(), &DownloadedPathWithFileName()}) {
        // An unset path is skipped before the file system is asked.
        if (!path->IsUnset() && VoFileUtils::FileExists(*path)) return true;
    }
    const VoEngineFilePath test = TestPath();
    // The test layer counts only while a test folder name is set.
    return !TestFolderName().empty() && !test.IsUnset() && VoFileUtils::FileExists(test);
}
