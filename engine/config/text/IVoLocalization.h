#pragma once
// The text tables of the localisation system as the value model reads them.
// The localisation manager implements this and registers itself; until one
// is registered every lookup finds nothing, so display texts fall back to
// their English text.

#include <memory>
#include <optional>
#include <string>

class IVoLocalization {
public:
    virtual ~IVoLocalization() = default;

    // The current language's entry for the key, if any.
    virtual std::optional<std::string> GetCurrentLanguageText(const std::string& key) const = 0;
    // The default language's (English) entry for the key, if any.
    virtual std::optional<std::string> GetDefaultLanguageText(const std::string& key) const = 0;
    virtual bool IsDefaultLanguageCurrent() const = 0;
    // The key under which the tables hold this English text, if any.
    virtual std::optional<std::string> GetKeyForEnglishText(const std::string& englishText) const = 0;
    // Drops the loaded tables, so that the next lookup reads them from the
    // config files then in force. The tables are a cache, hence const.
    virtual void ResetCachedText() const {}

    // Process-wide; null unregisters. Readers keep the instance alive for
    // the length of a lookup.
    static void Register(std::shared_ptr<const IVoLocalization> localization);
    static std::shared_ptr<const IVoLocalization> Registered();
    // ResetCachedText of the registered instance, if any.
    static void ResetRegisteredCachedText();
};
