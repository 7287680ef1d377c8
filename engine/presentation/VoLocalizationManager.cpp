/*
 * Picks the language to show, looks up texts in its table and formats numbers for it. Lookups call
 * EnsureTextIsLoaded, which fills the current table, the default language's table and the map from
 * English text to key in one go; a change of language drops all three, and the next lookup loads
 * again. LoadTable remembers for each language id the last table that loaded without a problem and
 * falls back on it when a later load fails. The lookups are const, yet they fill these caches.
 */
#include "engine/presentation/VoLocalizationManager.h"

#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoLockedSingleton.h"
#include "engine/presentation/VoCulture.h"
#include "platform/engine/Application.h"
#include "platform/engine/Preferences.h"

namespace {

const VoDisplayTextString* FindEntry(const std::shared_ptr<VoDisplayTextConfig>& table, const std::string& key) {
    return table ? table->Find(key) : nullptr;
}

std::shared_ptr<VoLanguageInfo> SharedLanguage(VoLanguageInfo* language) {
    if (language == nullptr) return nullptr;
    // shared_from_this needs an entry that a shared_ptr already owns. The result shares that
    // ownership, so the language stays alive even if the list lets it go.
    return std::static_pointer_cast<VoLanguageInfo>(language->shared_from_this());
}

class ManagerSingleton : public VoLockedSingleton<ManagerSingleton> {
public:
    void InitializeInstance() {
        // Lives for the process: the registration does not own it.
        IVoLocalization::Register(std::shared_ptr<const IVoLocalization>(&manager, [](const IVoLocalization*) {}));
    }
    VoLocalizationManager manager;
};

}  // namespace

VoLocalizationManager& VoLocalizationManager::Instance() { return ManagerSingleton::Instance().manager; }

std::mutex& VoLocalizationManager::SyncRoot() { return ManagerSingleton::SyncRoot(); }

// Without a given config the shared one is taken. _languages must be set before the body runs,
// because choosing the language reads the list.
VoLocalizationManager::VoLocalizationManager(std::shared_ptr<VoLocalizationLanguagesConfig> languages)
    : _languages(languages ? std::move(languages) : VoLocalizationLanguagesConfig::Instance()) {
    UpdateCurrentLanguage();
}

// -- languages -------------------------------------------------------------------

void VoLocalizationManager::SetCurrentLanguageInfo(std::shared_ptr<VoLanguageInfo> language) {
    // Tables of the old language would answer for the new one.
    if (!VoLanguageInfo::Equals(language.get(), _currentLanguageInfo.get())) ResetCachedText();
    // The new object is kept even when it equals the old one, since equality looks at LanguageId
    // only; the loaded tables then stay in use.
    _currentLanguageInfo = std::move(language);
}

std::shared_ptr<VoLanguageInfo> VoLocalizationManager::DefaultLanguageInfo() const {
    return SharedLanguage(_languages->LanguageAt(0));
}

bool VoLocalizationManager::IsDefaultLanguage() const {
    return VoLanguageInfo::Equals(DefaultLanguageInfo().get(), _currentLanguageInfo.get());
}

// Unlike SetCurrentLanguageInfo, this drops the tables even when the language stays the same, so
// the next lookup loads them again.
void VoLocalizationManager::UpdateCurrentLanguage() {
    std::shared_ptr<VoLanguageInfo> language = GetInfoForSystemLanguage(VoGetSystemLanguage());
    if (!_currentLanguageInfo || !VoLanguageInfo::Equals(language.get(), _currentLanguageInfo.get())) {
        VoDebug::LogProd("Set language: {0}", language ? language->ToString() : std::string("[null]"));
    }
    _currentLanguageInfo = std::move(language);
    ResetCachedText();
}

std::shared_ptr<VoLanguageInfo> VoLocalizationManager::GetInfoForSystemLanguage(SystemLanguage language) const {
    for (int i = 0; i < _languages->Languages->Count(); ++i) {
        VoLanguageInfo* entry = _languages->LanguageAt(i);
        // The first match wins when two entries name the same device language.
        if (entry != nullptr && entry->SystemLanguageValue() == language) return SharedLanguage(entry);
    }
    VoDebug::LogProd("Did not find system language match: {0}", VoEnumToText(language));
    return DefaultLanguageInfo();
}

bool VoLocalizationManager::IsSupportedLanguageId(const std::string& languageId) const {
    return _languages->ContainsLanguageId(languageId);
}

// -- tables ----------------------------------------------------------------------

void VoLocalizationManager::ResetCachedText() const {
    // The three go together, because EnsureTextIsLoaded looks only at the map to decide whether to
    // load. _lastGoodText is left alone, so a failed reload still has something to fall back on.
    _enUsText.reset();
    _currentLanguageText.reset();
    _englishToKeyReverseLookup.reset();
}

// Hands out the newly loaded table if it is good, else the last good one for the same id. With no
// last good one, an exception from loading goes on to the caller, while a missing or malformed
// table is logged and returned as it is, so lookups answer with whatever it holds.
std::shared_ptr<VoDisplayTextConfig> VoLocalizationManager::LoadTable(const VoLanguageInfo& language) const {
    const std::string id = language.Id();
    std::shared_ptr<VoDisplayTextConfig> table = VoDisplayTextConfig::InstanceForLanguageId(id);
    const std::string file = table->AppBundlePath().GetPath();
    auto lastGood = _lastGoodText.find(id);
    try {
        table->LoadCombined(VoValidationMode::ThrowErrors, false);
    } catch (const std::exception& error) {
        VoDebug::LogError("Display text table {0} could not be loaded: {1}", file,
                          VoConfigLayerLoader::ErrorExcerpt(error.what()));
        // With nothing to fall back on the lookup fails, and the next one
        // tries again.
        if (lastGood == _lastGoodText.end()) throw;
        return lastGood->second;
    }
    std::string problem;
    // A load may end without an exception and still have found no file or failed to decode a
    // value, so both are checked here.
    if (!table->HasAnyLayerFile()) {
        problem = "is missing";
    } else if (const VoValue* failed = VoConfigLayerLoader::FirstDecodeFailure(*table)) {
        const VoDecodeError* error = failed->DecodeException();
        problem = "is malformed: " + VoConfigLayerLoader::ErrorExcerpt(error != nullptr ? error->message : "");
    }
    if (problem.empty()) {
        _lastGoodText[id] = table;
        return table;
    }
    if (lastGood != _lastGoodText.end()) {
        VoDebug::LogError("Display text table {0} {1}; its last good texts stay in use", file, problem);
        return lastGood->second;
    }
    VoDebug::LogError("Display text table {0} {1}", file, problem);
    return table;
}

void VoLocalizationManager::EnsureTextIsLoaded() const {
    // The map doubles as the loaded flag and is set last. If LoadTable throws, none of the three
    // members has changed and the next lookup tries again.
    if (_englishToKeyReverseLookup) return;
    std::shared_ptr<VoLanguageInfo> defaultLanguage = DefaultLanguageInfo();
    // With no language listed nothing is loaded; the tables stay null and lookups give their
    // default text or none.
    if (!defaultLanguage) return;
    // The table called English here is that of the first listed language, whichever that is.
    std::shared_ptr<VoDisplayTextConfig> english = LoadTable(*defaultLanguage);
    std::shared_ptr<VoDisplayTextConfig> current = english;
    // A missing current language counts as the default; one load is then enough and both members
    // share the table.
    const bool isDefault = IsDefaultLanguage() || !_currentLanguageInfo;
    if (!isDefault) current = LoadTable(*_currentLanguageInfo);
    _enUsText = std::move(english);
    _currentLanguageText = std::move(current);
    auto lookup = std::make_unique<std::unordered_map<std::string, std::string>>();
    // Outside the editor the default language leaves the map empty, though not null, so
    // KeyForEnglishText finds no key there.
    if (!isDefault || platform::Application::IsEditor()) {
        const VoDisplayTextTable& table = *_enUsText->Text;
        for (const std::string& key : table.Keys()) {
            const auto* entry = static_cast<const VoDisplayTextString*>(table.FindChild(key));
            // When two keys share a text, the later one in Keys() order wins: with menu.ok and
            // then shop.ok both "OK", the text leads to shop.ok.
            if (entry != nullptr && entry->Value()) (*lookup)[*entry->Value()] = key;
        }
    }
    _englishToKeyReverseLookup = std::move(lookup);
}

VoLocalizationManager::Text VoLocalizationManager::LocalizedTextForKey(const Text& key, const Text& defaultText,
                                                                       bool fallbackToEnglish) const {
    if (!key) return defaultText;
    EnsureTextIsLoaded();
    const VoDisplayTextString* entry = FindEntry(_currentLanguageText, *key);
    // The English table is asked only when the key is absent. A key present with a null text ends
    // the search, and the result is none rather than defaultText.
    if (entry == nullptr && fallbackToEnglish && !IsDefaultLanguage()) entry = FindEntry(_enUsText, *key);
    return entry != nullptr ? entry->Value() : defaultText;
}

VoLocalizationManager::Text VoLocalizationManager::EnglishTextForKey(const Text& key, const Text& defaultText) const {
    if (!key) return defaultText;
    EnsureTextIsLoaded();
    const VoDisplayTextString* entry = FindEntry(_enUsText, *key);
    return entry != nullptr ? entry->Value() : defaultText;
}

VoLocalizationManager::Text VoLocalizationManager::EnglishTextForKey(const Text& key) const {
    if (!key) return std::nullopt;
    EnsureTextIsLoaded();
    const VoDisplayTextString* entry = FindEntry(_enUsText, *key);
    if (entry == nullptr || entry->IsNullOrUndefined()) return std::nullopt;
    return entry->Value();
}

// The match is exact, case included. A text with a line break must hold the real character,
// because table values are unescaped when decoded.
VoLocalizationManager::Text VoLocalizationManager::KeyForEnglishText(const Text& englishText) const {
    if (!englishText || englishText->empty()) return std::nullopt;
    EnsureTextIsLoaded();
    if (!_englishToKeyReverseLookup) return std::nullopt;
    auto at = _englishToKeyReverseLookup->find(*englishText);
    if (at == _englishToKeyReverseLookup->end()) return std::nullopt;
    return at->second;
}

VoLocalizationManager::Text VoLocalizationManager::GetLocalizedTextMatchingEnglishText(const Text& englishText,
                                                                                       bool fallbackToEnglish) const {
    const Text key = KeyForEnglishText(englishText);
    if (key) {
        if (const VoDisplayTextString* entry = FindEntry(_currentLanguageText, *key)) return entry->Value();
    }
    // Reached when the English text has no key or the current table lacks that key; an entry with
    // a null text has already returned none.
    return fallbackToEnglish ? englishText : std::nullopt;
}

std::vector<VoDisplayTextConfig::Match> VoLocalizationManager::FindMatchingEnglishText(const Text& searchText,
                                                                                       bool caseSensitive) const {
    EnsureTextIsLoaded();
    if (!_enUsText) return {};
    return _enUsText->FindMatchingText(searchText, caseSensitive, std::string("en-US"));
}

std::optional<std::string> VoLocalizationManager::GetCurrentLanguageText(const std::string& key) const {
    EnsureTextIsLoaded();
    const VoDisplayTextString* entry = FindEntry(_currentLanguageText, key);
    return entry != nullptr ? entry->Value() : std::nullopt;
}

std::optional<std::string> VoLocalizationManager::GetDefaultLanguageText(const std::string& key) const {
    EnsureTextIsLoaded();
    const VoDisplayTextString* entry = FindEntry(_enUsText, key);
    return entry != nullptr ? entry->Value() : std::nullopt;
}

std::optional<std::string> VoLocalizationManager::GetKeyForEnglishText(const std::string& englishText) const {
    return KeyForEnglishText(englishText);
}

// -- numbers ---------------------------------------------------------------------

std::string VoLocalizationManager::FormatInt(int32_t number) const {
    const Text code = _currentLanguageInfo ? _currentLanguageInfo->Code() : std::nullopt;
    if (code) {
        // Below 10000 these five languages get plain digits: 1234 in "de" becomes "1234". From
        // 10000 on "de" borrows the ru-RU format, while the other four use their own culture.
        if (number < 10000 && (*code == "de" || *code == "it" || *code == "nl" || *code == "ru" || *code == "zh")) {
            return std::to_string(number);
        }
        if (number >= 10000 && *code == "de") return VoCulture::Get("ru-RU")->FormatInteger(number);
    }
    const std::shared_ptr<const VoCulture> culture =
        _currentLanguageInfo ? _currentLanguageInfo->Culture() : VoCulture::Invariant();
    return culture->FormatInteger(number);
}

std::string VoLocalizationManager::FormatCurrency(double amount, int precision) const {
    const std::shared_ptr<const VoCulture> culture =
        _currentLanguageInfo ? _currentLanguageInfo->Culture() : VoCulture::Invariant();
    return culture->FormatCurrency(amount, precision);
}

// -- debug language override -------------------------------------------------------

void VoLocalizationManager::SetCheatLanguageIndex(int index) {
    // An index out of range is stored as CheatLanguageDisabled: with three languages 0 to 2 are
    // kept and 3 is not. The choice is saved before the language is determined again.
    platform::Preferences::SetInt(CheatLanguageIndexKey, ValidateCheatLanguageIndex(index));
    platform::Preferences::Save();
    UpdateCurrentLanguage();
}

int VoLocalizationManager::ValidateCheatLanguageIndex(int index) const {
    return index >= 0 && index < _languages->Languages->Count() ? index : CheatLanguageDisabled;
}

int VoLocalizationManager::GetCheatLanguageIndex(bool defaultLanguageIfDisabled) const {
    const int stored = platform::Preferences::GetInt(CheatLanguageIndexKey, CheatLanguageDisabled);
    // Checked again on reading, since the list may be shorter now than when the index was stored.
    const int index = ValidateCheatLanguageIndex(stored);
    return index == CheatLanguageDisabled && defaultLanguageIfDisabled ? 0 : index;
}
