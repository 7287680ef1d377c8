/*
 * Finds and keeps the languages file in use and answers questions about its list. Instance first
 * tries the file the application config refers to, then the one with the default name, and keeps
 * the result until Unload. The constructor puts a language into the list before anything is read,
 * so a fresh object already has an entry at index 0, the one the localisation manager takes as the
 * default.
 */
#include "engine/presentation/VoLocalizationLanguagesConfig.h"

#include <mutex>
#include <optional>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/core/base/VoDebug.h"

namespace {

std::mutex gInstanceMutex;
std::shared_ptr<VoLocalizationLanguagesConfig> gInstance;

std::shared_ptr<VoLocalizationLanguagesConfig> LoadInUse() {
    std::optional<std::string> guid;
    try {
        std::shared_ptr<VoAppConfig> appConfig = VoAppConfig::Instance();
        if (appConfig && !appConfig->LocalizationConfig->IsNullReference())
            guid = appConfig->LocalizationConfig->Guid();
    } catch (const std::exception& error) {
        VoDebug::LogError("Localization config: the application config could not be read: {0}", error.what());
    }
    if (guid && !guid->empty()) {
        std::optional<std::string> error;
        std::shared_ptr<VoLocalizationLanguagesConfig> config =
            VoConfigFile::LoadUncached<VoLocalizationLanguagesConfig>(*guid, error);
        if (error) VoDebug::LogError("Localization config {0}: {1}", *guid, *error);
        // A reported error alone does not discard the config; only a null result leads on to the
        // file with the default name.
        if (config) return config;
    }
    auto config = std::make_shared<VoLocalizationLanguagesConfig>();
    config->LoadCombined(VoValidationMode::LogErrors, false);
    return config;
}

}  // namespace

VoLocalizationLanguagesConfig::VoLocalizationLanguagesConfig()
    : VoLocalizationLanguagesConfig(SaveFileName, ClientConfigFolderName) {}

VoLocalizationLanguagesConfig::VoLocalizationLanguagesConfig(const std::string& fileNameWithoutExtension,
                                                             const std::string& relativeFolders)
    : VoClientConfigFile(fileNameWithoutExtension, relativeFolders) {
    AddCodeDefaultLanguage();
}

void VoLocalizationLanguagesConfig::AddCodeDefaultLanguage() {
    if (!Languages->Value()) Languages->SetToDefault(VoValueSource::CodeDefault);
    if (Languages->Count() == 0) {
        // The entry keeps its field defaults, "en" and "en-US".
        Languages->AddChild(VoMakeSharedInBlock<VoLanguageInfo>(), VoValueSource::CodeDefault);
    }
}

std::shared_ptr<VoLocalizationLanguagesConfig> VoLocalizationLanguagesConfig::Instance() {
    std::lock_guard lock(gInstanceMutex);
    // Loading happens under the lock, so a second thread waits instead of loading twice. LoadInUse
    // must not call Instance, as the mutex is not recursive.
    if (!gInstance) gInstance = LoadInUse();
    return gInstance;
}

void VoLocalizationLanguagesConfig::Unload() {
    std::lock_guard lock(gInstanceMutex);
    // Callers that still hold the old config keep it alive; only later calls to Instance get the
    // newly loaded one.
    gInstance.reset();
}

bool VoLocalizationLanguagesConfig::ContainsLanguageId(const std::string& languageId) const {
    if (languageId.empty() || Languages->IsNullOrUndefined()) return false;
    for (int i = 0; i < Languages->Count(); ++i) {
        const VoLanguageInfo* language = LanguageAt(i);
        if (language != nullptr && language->LanguageId->Value() == languageId) return true;
    }
    return false;
}

VoLanguageInfo* VoLocalizationLanguagesConfig::LanguageAt(int index) const {
    if (index < 0 || index >= Languages->Count()) return nullptr;
    return dynamic_cast<VoLanguageInfo*>(Languages->UntypedItem(index));
}
