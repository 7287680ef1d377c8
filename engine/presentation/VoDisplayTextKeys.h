#pragma once
// The key rules every display text shares: field keys ("tf-" and 16
// lower-case hexadecimal digits), temporary config keys ("auto-"), key
// names with "." between their parts, and the edit check of two texts.
//
//     VoDisplayTextKeys::GenerateFieldKey();            // "tf-3f9a0c..."
//     VoDisplayTextKeys::ConformKeyName("Main Menu");    // "Main.Menu"
//     VoDisplayTextKeys::IsTempKey("auto-1b2c");         // true

#include <optional>
#include <string>
#include <string_view>

class IVoDisplayText;

struct VoDisplayTextKeys {
    using Text = std::optional<std::string>;

    static constexpr const char* KeySep = ".";
    static constexpr const char* FieldKeyPrefix = "tf-";
    static constexpr const char* TempConfigKeyPrefix = "auto-";
    static constexpr const char* ResetDisplayTextSymbol = "x";

    // The prefix and the first 16 digits of a new GUID (32 lower-case
    // hexadecimal digits, no separators).
    static std::string GenerateKey(std::string_view prefix);
    static std::string GenerateFieldKey() { return GenerateKey(FieldKeyPrefix); }
    // The key of a config text that has no real key yet.
    static std::string GenerateConfigKey() { return GenerateKey(TempConfigKeyPrefix); }

    // Every blank replaced by "."; none stays none.
    static Text ConformKeyName(const Text& key);
    // None or empty, a 32-bit integer (sign and surrounding blanks allowed),
    // or a key starting with "auto-".
    static bool IsTempKey(const Text& key);
    static bool IsInt(const Text& text);
    // Whether the two differ in English text, text key or field key (none
    // counting as empty); false for two missing texts, true for one.
    static bool HasEdits(const IVoDisplayText* a, const IVoDisplayText* b);
};
