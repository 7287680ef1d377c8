/*
 * Resolves a display text to a string or a key by trying its field key, its text key and its
 * English text in that order against the registered tables. The static lookups read the text
 * through the interface alone, so they serve other implementations too. With no tables registered,
 * only the stored English text is left to answer with.
 */
#include "engine/config/text/VoDisplayText.h"

#include "engine/config/text/IVoLocalization.h"
#include "engine/config/values/VoGuid.h"

#include <memory>

namespace {

bool HasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// The entry for a key in the current language, then (with the fallback) in
// English when another language is current.
std::optional<std::string> Lookup(const IVoLocalization& tables, const std::optional<std::string>& key,
                                  bool fallbackToEnglish) {
    // An empty key counts as no key, so the tables are never asked for "".
    if (!HasText(key)) return std::nullopt;
    if (std::optional<std::string> entry = tables.GetCurrentLanguageText(*key)) return entry;
    // When English is current, the lookup above has already covered it.
    if (fallbackToEnglish && !tables.IsDefaultLanguageCurrent()) return tables.GetDefaultLanguageText(*key);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> VoDisplayText::GetLocalizedText(const IVoDisplayText& text, bool fallbackToEnglish) {
    const std::optional<std::string> english = text.EnglishText();
    // The shared pointer keeps the tables alive until the last lookup is done.
    if (std::shared_ptr<const IVoLocalization> tables = IVoLocalization::Registered()) {
        // The field key is tried in both languages before the text key is tried at all: an English
        // entry under the field key beats a current-language entry under the text key.
        if (auto found = Lookup(*tables, text.FieldKey(), fallbackToEnglish)) return found;
        if (auto found = Lookup(*tables, text.TextKey(), fallbackToEnglish)) return found;
        if (HasText(english)) {
            if (std::optional<std::string> key = tables->GetKeyForEnglishText(*english)) {
                if (auto found = tables->GetCurrentLanguageText(*key)) return found;
            }
        }
    }
    if (!fallbackToEnglish) return std::nullopt;
    return english.value_or(std::string());
}

std::string VoDisplayText::GetEnglishPreviewText(const IVoDisplayText& text) {
    // Without a text key even the field key is skipped, and the stored English text is returned.
    if (text.HasTextKey()) {
        if (std::shared_ptr<const IVoLocalization> tables = IVoLocalization::Registered()) {
            const std::optional<std::string> fieldKey = text.FieldKey();
            if (HasText(fieldKey)) {
                if (auto found = tables->GetDefaultLanguageText(*fieldKey)) return *found;
            }
            const std::optional<std::string> textKey = text.TextKey();
            if (HasText(textKey)) {
                if (auto found = tables->GetDefaultLanguageText(*textKey)) return *found;
            }
        }
    }
    return text.EnglishText().value_or(std::string());
}

std::optional<std::string> VoDisplayText::GetKeyUsedInConfig(const IVoDisplayText& text) {
    std::shared_ptr<const IVoLocalization> tables = IVoLocalization::Registered();
    if (!tables) return std::nullopt;
    for (const std::optional<std::string>& key : {text.FieldKey(), text.TextKey()}) {
        if (HasText(key) && tables->GetCurrentLanguageText(*key)) return key;
    }
    const std::optional<std::string> english = text.EnglishText();
    if (!HasText(english)) return std::nullopt;
    return tables->GetKeyForEnglishText(*english);
}

std::string VoDisplayText::GenerateFieldKey() { return "tf-" + VoGuid::GenerateBaseGuid().substr(0, 16); }

// The field key is copied as well, so both texts then resolve to the same table entries.
void VoDisplayText::Set(const IVoDisplayText& dna) {
    _englishText = dna.EnglishText();
    _textKey = dna.TextKey();
    _fieldKey = dna.FieldKey();
}

void VoDisplayText::Reset() {
    _englishText.reset();
    _textKey.reset();
    _fieldKey = GenerateFieldKey();
}

// An existing key is kept, since table entries are found by it; a missing or empty one is
// replaced.
void VoDisplayText::OnBeforeSerialize() {
    if (!HasText(_fieldKey)) _fieldKey = GenerateFieldKey();
}
