#pragma once
// A user-facing text held by a scene object or an asset: the English text
// as authored, the localisation team's text key and a field key made once
// per text. The static lookups are shared by every display text, config
// display strings included, over the registered text tables (IVoLocalization).

#include "engine/config/text/IVoDisplayText.h"

#include <optional>
#include <string>
#include <utility>

class VoDisplayText : public IVoDisplayText {
public:
    static constexpr const char* EnglishTextFieldName = "_englishText";
    static constexpr const char* TextKeyFieldName = "_textKey";
    static constexpr const char* FieldKeyFieldName = "_fieldKey";

    VoDisplayText() = default;
    explicit VoDisplayText(Text englishText, Text textKey = std::nullopt, Text fieldKey = std::nullopt)
        : _englishText(std::move(englishText)), _textKey(std::move(textKey)), _fieldKey(std::move(fieldKey)) {}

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

    // -- IVoDisplayText -----------------------------------------------------------
    Text LocalizedText() const override { return GetLocalizedText(*this, true); }
    Text EnglishText() const override { return _englishText; }
    void SetEnglishText(Text text) override { _englishText = std::move(text); }
    Text TextKey() const override { return _textKey; }
    void SetTextKey(Text key) override { _textKey = std::move(key); }
    Text FieldKey() const override { return _fieldKey; }
    Text GetLocalizedText(bool fallbackToEnglish) const override { return GetLocalizedText(*this, fallbackToEnglish); }
    std::string GetEnglishPreviewText() const override { return GetEnglishPreviewText(*this); }
    void Set(const IVoDisplayText& dna) override;
    bool HasTextKey() const override { return _textKey.has_value() && !_textKey->empty(); }
    Text GetKeyUsedInConfig() const override { return GetKeyUsedInConfig(*this); }
    void ApplyModifiedProperties(VoValue* parentFile) override { (void)parentFile; }
    // Clears English text and text key; a new field key.
    void Reset() override;

    // The engine's serialisation moments: a text is saved with a field key.
    virtual void OnBeforeSerialize();
    virtual void OnAfterDeserialize() {}

private:
    Text _englishText;
    Text _textKey;
    Text _fieldKey;
};
