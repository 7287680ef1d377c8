#pragma once
// Which language the game speaks, its text table and the default (English)
// one, lookups by key and by English text, and number formats of the
// current language. One instance per process; it registers itself as the
// value model's text tables, so display texts resolve through it.
//
//     VoLocalizationManager& manager = VoLocalizationManager::Instance();
//     label = manager.LocalizedTextForKey("Shop.Title", "Shop", true).value_or("");
//     gold = manager.FormatInt(12500);              // "12,500" in en-US
//     price = manager.FormatCurrency(0.99, -1);     // "$0.99"
//
// The tables load on the first lookup and stay until ResetCachedText or a
// language change. Lookups and formatting run on the main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/config/text/IVoLocalization.h"
#include "engine/presentation/VoDisplayTextConfig.h"
#include "engine/presentation/VoLanguageInfo.h"
#include "engine/presentation/VoLocalizationLanguagesConfig.h"
#include "engine/presentation/VoSystemLanguage.h"

class VoLocalizationManager : public IVoLocalization {
public:
    using Text = std::optional<std::string>;

    static constexpr const char* CheatLanguageIndexKey = "Localization.cheatLanguageIndex";
    static constexpr int CheatLanguageDisabled = -1;

    // The process's manager, made on first use under SyncRoot and registered
    // as the value model's text tables. Any thread.
    static VoLocalizationManager& Instance();
    static std::mutex& SyncRoot();

    // A manager over the languages (the file in use when null); picks the
    // current language. Instance() is the game's; tests make their own.
    explicit VoLocalizationManager(std::shared_ptr<VoLocalizationLanguagesConfig> languages = nullptr);

    const std::shared_ptr<VoLocalizationLanguagesConfig>& Languages() const noexcept { return _languages; }

    // -- languages ---------------------------------------------------------------
    const std::shared_ptr<VoLanguageInfo>& CurrentLanguageInfo() const noexcept { return _currentLanguageInfo; }
    // Drops the tables when the language changes; texts on screen stay.
    void SetCurrentLanguageInfo(std::shared_ptr<VoLanguageInfo> language);
    // The first configured language.
    std::shared_ptr<VoLanguageInfo> DefaultLanguageInfo() const;
    bool IsDefaultLanguage() const;
    // The device's language, then the entry for it; drops the tables.
    void UpdateCurrentLanguage();
    // The first entry of exactly that language, else the default (logged).
    std::shared_ptr<VoLanguageInfo> GetInfoForSystemLanguage(SystemLanguage language) const;
    bool IsSupportedLanguageId(const std::string& languageId) const;

    // -- tables ------------------------------------------------------------------
    void ResetCachedText() const override;
    // Loads both tables unless loaded. A table file that is missing or
    // malformed is logged by name; the last good table of that language
    // stays in use when there is one.
    void EnsureTextIsLoaded() const;

    // The current table's entry; else, with the fallback and another
    // language current, the default table's; else the default text.
    Text LocalizedTextForKey(const Text& key, const Text& defaultText, bool fallbackToEnglish) const;
    Text EnglishTextForKey(const Text& key, const Text& defaultText) const;
    // Null for a null key, a missing entry or an entry without a text.
    Text EnglishTextForKey(const Text& key) const;
    // The key the default table holds the exact text under; null for none.
    Text KeyForEnglishText(const Text& englishText) const;
    // The current table's entry for the English text's key; else the
    // English text with the fallback, else null.
    Text GetLocalizedTextMatchingEnglishText(const Text& englishText, bool fallbackToEnglish) const;
    std::vector<VoDisplayTextConfig::Match> FindMatchingEnglishText(const Text& searchText, bool caseSensitive) const;

    const std::shared_ptr<VoDisplayTextConfig>& DefaultLanguageTable() const noexcept { return _enUsText; }
    const std::shared_ptr<VoDisplayTextConfig>& CurrentLanguageTable() const noexcept { return _currentLanguageText; }
    // Loaded tables have a reverse lookup (possibly empty).
    bool IsTextLoaded() const noexcept { return _englishToKeyReverseLookup != nullptr; }

    // -- numbers -----------------------------------------------------------------
    // Grouped digits in the current language ("de": four digits ungrouped,
    // 10000 and more grouped as "ru-RU" does).
    std::string FormatInt(int32_t number) const;
    // In the current culture's currency format; a negative precision takes
    // the currency's own decimals.
    std::string FormatCurrency(double amount, int precision) const;

    // -- debug language override -------------------------------------------------
    void SetCheatLanguageIndex(int index);
    int ValidateCheatLanguageIndex(int index) const;
    int GetCheatLanguageIndex(bool defaultLanguageIfDisabled) const;
    // The override is kept but not applied: the device language rules.
    bool IsCheatLanguageEnabled() const { return false; }

    // -- IVoLocalization ---------------------------------------------------------
    std::optional<std::string> GetCurrentLanguageText(const std::string& key) const override;
    std::optional<std::string> GetDefaultLanguageText(const std::string& key) const override;
    bool IsDefaultLanguageCurrent() const override { return IsDefaultLanguage(); }
    std::optional<std::string> GetKeyForEnglishText(const std::string& englishText) const override;

private:
    std::shared_ptr<VoDisplayTextConfig> LoadTable(const VoLanguageInfo& language) const;

    std::shared_ptr<VoLocalizationLanguagesConfig> _languages;
    std::shared_ptr<VoLanguageInfo> _currentLanguageInfo;
    // The tables are a cache behind const lookups.
    mutable std::shared_ptr<VoDisplayTextConfig> _enUsText;
    mutable std::shared_ptr<VoDisplayTextConfig> _currentLanguageText;
    mutable std::unique_ptr<std::unordered_map<std::string, std::string>> _englishToKeyReverseLookup;
    // The last table of each language that loaded without a problem.
    mutable std::map<std::string, std::shared_ptr<VoDisplayTextConfig>> _lastGoodText;
};
