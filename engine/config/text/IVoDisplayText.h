#pragma once
// A user-facing text: the English text as authored and the keys under which
// the localisation tables hold its translations. Null texts and keys are
// distinct from empty ones.

#include <optional>
#include <string>

class VoValue;

class IVoDisplayText {
public:
    using Text = std::optional<std::string>;

    virtual ~IVoDisplayText() = default;

    // The text in the player's language, English as the fallback.
    virtual Text LocalizedText() const = 0;
    virtual Text EnglishText() const = 0;
    virtual void SetEnglishText(Text text) = 0;
    virtual Text TextKey() const = 0;
    virtual void SetTextKey(Text key) = 0;
    virtual Text FieldKey() const = 0;
    // Without the fallback the result may be null.
    virtual Text GetLocalizedText(bool fallbackToEnglish) const = 0;
    virtual std::string GetEnglishPreviewText() const = 0;
    // Takes English text, text key and field key from another display text.
    virtual void Set(const IVoDisplayText& dna) = 0;
    virtual bool HasTextKey() const = 0;
    virtual Text GetKeyUsedInConfig() const = 0;
    virtual void ApplyModifiedProperties(VoValue* parentFile) = 0;
    virtual void Reset() = 0;
};
