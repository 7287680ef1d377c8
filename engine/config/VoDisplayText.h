#pragma once
// The localisation lookups shared by every display text, over the registered
// text tables (IVoLocalization).

#include "engine/config/IVoDisplayText.h"

#include <optional>
#include <string>

class VoDisplayText {
public:
    VoDisplayText() = delete;

    // Field key, then text key (each in the current language, then, with the
    // fallback, in English when another language is current), then the
    // current-language entry of the English text's key. With the fallback a
    // missing text becomes the English text, or "" when there is none.
    static std::optional<std::string> GetLocalizedText(const IVoDisplayText& text, bool fallbackToEnglish);
    // With a text key: the English entry of the field key, else of the text
    // key. Otherwise, or when neither has one, the stored English text.
    static std::string GetEnglishPreviewText(const IVoDisplayText& text);
    // The first key the current language has an entry for: field key, text
    // key; else the key the tables give for the English text.
    static std::optional<std::string> GetKeyUsedInConfig(const IVoDisplayText& text);
    // "tf-" and the first 16 lower-case hexadecimal digits of a new GUID.
    static std::string GenerateFieldKey();
};
