/*
 * Stands in for the registered text lookup with two in-memory maps that a test fills directly. A
 * scope object registers the fake and, when it ends, puts back whatever was registered before, so
 * scopes must end in reverse order of their creation.
 */
#pragma once
// Table-backed text tables for display-text tests, registered for the life of
// one scope.

#include "engine/config/text/IVoLocalization.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class FakeLocalization : public IVoLocalization {
public:
    std::map<std::string, std::string> current;
    std::map<std::string, std::string> english;
    // When set, current-language lookups read the english map and ignore the current one.
    bool englishIsCurrent = false;

    std::optional<std::string> GetCurrentLanguageText(const std::string& key) const override {
        return Find(englishIsCurrent ? english : current, key);
    }
    std::optional<std::string> GetDefaultLanguageText(const std::string& key) const override {
        return Find(english, key);
    }
    bool IsDefaultLanguageCurrent() const override { return englishIsCurrent; }
    std::optional<std::string> GetKeyForEnglishText(const std::string& englishText) const override {
        // Searches in key order, so of two keys with the same text the smaller one is returned.
        for (const auto& [key, text] : english) {
            if (text == englishText) return key;
        }
        return std::nullopt;
    }

private:
    static std::optional<std::string> Find(const std::map<std::string, std::string>& table, const std::string& key) {
        auto it = table.find(key);
        if (it == table.end()) return std::nullopt;
        return it->second;
    }
};

class LocalizationScope {
public:
    LocalizationScope() : tables(std::make_shared<FakeLocalization>()) {
        // Has to be read before the next line replaces it.
        _previous = IVoLocalization::Registered();
        IVoLocalization::Register(tables);
    }
    ~LocalizationScope() { IVoLocalization::Register(_previous); }
    LocalizationScope(const LocalizationScope&) = delete;
    LocalizationScope& operator=(const LocalizationScope&) = delete;

    std::shared_ptr<FakeLocalization> tables;

private:
    std::shared_ptr<const IVoLocalization> _previous;
};
