#include "app/KoTextContentCheck.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/files/VoConfigFile.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/files/VoPlainFileName.h"
#include "engine/presentation/VoDisplayTextConfig.h"
#include "engine/presentation/VoLanguageInfo.h"
#include "engine/presentation/VoLocalizationLanguagesConfig.h"
#include "platform/engine/PackagedContent.h"

namespace {

// The file's app-package path, as the game config's check names its files.
std::string PackagePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path root = platform::PackagedContent::GetStreamingAssetsRoot();
    const std::filesystem::path relative = std::filesystem::relative(path, root, error);
    if (error || relative.empty() || relative.native().starts_with("..")) return path;
    return relative.generic_string();
}

// The first value that failed to decode, as the loader words it; empty when none.
std::string DecodeProblem(VoConfigFile& file) {
    const VoValue* failed = VoConfigLayerLoader::FirstDecodeFailure(file);
    if (failed == nullptr) return {};
    const VoDecodeError* error = failed->DecodeException();
    return failed->KeyPath() + ": " + VoConfigLayerLoader::ErrorExcerpt(error != nullptr ? error->message : "");
}

// Checks the table once, however many entries of the languages file name it.
// An id that names no plain file has no table to check: the languages file
// (languagesFile) is the broken one.
void CheckTable(const VoLanguageInfo& language, const std::string& languagesFile, KoContentCheckResult& result,
                std::set<std::string>& seen) {
    std::shared_ptr<VoDisplayTextConfig> table;
    std::string file = "text table of " + language.Id();
    if (!VoIsPlainFileName(VoDisplayTextConfig::CreateConfigFileName(language.Id()))) {
        result.Problems.push_back(
            {languagesFile, "language id '" + language.Id() + "' names no text table (not a plain file name)"});
        return;
    }
    try {
        table = VoDisplayTextConfig::InstanceForLanguageId(language.Id());
    } catch (const std::exception& error) {
        result.Problems.push_back({file, VoConfigLayerLoader::ErrorExcerpt(error.what())});
        return;
    }
    file = PackagePath(table->AppBundlePath().GetPath());
    if (!seen.insert(file).second) return;
    result.CheckedFiles.push_back(file);
    try {
        table->LoadCombined(VoValidationMode::ThrowErrors, false);
    } catch (const std::exception& error) {
        result.Problems.push_back({file, VoConfigLayerLoader::ErrorExcerpt(error.what())});
        return;
    }
    if (!table->HasAnyLayerFile()) {
        result.Problems.push_back({file, "the file is missing"});
        return;
    }
    if (std::string problem = DecodeProblem(*table); !problem.empty()) result.Problems.push_back({file, problem});
}

}  // namespace

void KoCheckShippedTexts(KoContentCheckResult& result) {
    std::optional<std::string> guid;
    try {
        std::shared_ptr<VoAppConfig> config = VoAppConfig::Instance();
        if (config && !config->LocalizationConfig->IsNullReference()) guid = config->LocalizationConfig->Guid();
    } catch (const std::exception& error) {
        result.Problems.push_back({"application config", VoConfigLayerLoader::ErrorExcerpt(error.what())});
        return;
    }
    std::optional<std::string> error;
    std::shared_ptr<VoLocalizationLanguagesConfig> languages;
    try {
        if (guid && !guid->empty()) {
            languages = VoConfigFile::LoadUncached<VoLocalizationLanguagesConfig>(*guid, error);
        } else {
            // The file in the client config folder, as the game takes it.
            languages = std::make_shared<VoLocalizationLanguagesConfig>();
            languages->LoadCombined(VoValidationMode::ThrowErrors, false);
        }
    } catch (const std::exception& thrown) {
        error = thrown.what();
    }
    std::string file = "the languages file";
    if (languages) file = PackagePath(languages->AppBundlePath().GetPath());
    result.CheckedFiles.push_back(file);
    if (error || !languages) {
        result.Problems.push_back({file, VoConfigLayerLoader::ErrorExcerpt(error.value_or("it could not be loaded"))});
        return;
    }
    if (!KoConfigFileIsPresent(*languages)) {
        result.Problems.push_back({file, "the file is missing"});
    } else if (std::string problem = DecodeProblem(*languages); !problem.empty()) {
        result.Problems.push_back({file, problem});
        return;
    } else {
        // Its own checks, as the game config's check validates its files: a
        // list with no language leaves the game without a default one.
        languages->Validate(VoValidationMode::Silent, true);
        if (!languages->IsValid()) result.Problems.push_back({file, languages->GetValidationMessage(true)});
    }
    std::set<std::string> seen;
    for (int i = 0; i < languages->Languages->Count(); ++i) {
        if (const VoLanguageInfo* language = languages->LanguageAt(i)) CheckTable(*language, file, result, seen);
    }
}
