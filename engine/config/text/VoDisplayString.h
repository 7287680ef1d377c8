#pragma once
// A user-facing text of a config record: the English text as authored and
// the keys under which the localisation tables hold its translations. It
// answers the text in the player's language through the registered tables
// (VoDisplayText). JSON: an object of its four children, or a bare string
// taken as the English text.

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/text/IVoDisplayText.h"
#include "engine/config/text/IVoTextKeySuggestion.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoStringBackedEnum.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

VO_ENUM(VoLocalizationFlags, "Quorvalen.Engine.Config", Localize, IgnoreNotUserFacing);

class VoDisplayString : public VoDictionary<>, public IVoDisplayText {
public:
    using KeySuggestionDelegate = std::function<std::shared_ptr<IVoTextKeySuggestion>()>;

    explicit VoDisplayString(VoValidityChecks checks = VoValidityChecks::Default);
    VoDisplayString(Text defaultValue, VoValidityChecks checks = VoValidityChecks::Default);
    VoDisplayString(const char* defaultValue, VoValidityChecks checks = VoValidityChecks::Default)
        : VoDisplayString(defaultValue != nullptr ? Text(defaultValue) : Text(), checks) {}
    explicit VoDisplayString(std::shared_ptr<const VoValidator> validator);
    VoDisplayString(Text defaultValue, std::shared_ptr<const VoValidator> validator);

    // The text of a display string that may be missing: null for none.
    static Text ToText(const VoDisplayString* text) { return text != nullptr ? text->AsString() : Text(); }

    // The English text's code default, applied now; the record hears of it.
    void SetDefaultEnglishText(Text text);

    // -- VoValue --------------------------------------------------------------
    std::string ToString() const override { return GetLocalizedText(true).value_or(std::string()); }
    std::optional<std::string> AsString() const override { return GetLocalizedText(true); }
    bool IsEmpty() const override { return GetLocalizedText(true).value_or(std::string()).empty(); }
    // Gives the text a field key first when it has none.
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    bool WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) override;
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;
    std::string GetSummaryString() const override { return GetEnglishPreviewText(); }

    // -- IVoDisplayText ---------------------------------------------------------
    Text LocalizedText() const override { return GetLocalizedText(true); }
    Text EnglishText() const override { return _englishText->Value(); }
    void SetEnglishText(Text text) override { _englishText->VoValueT::SetValue(std::move(text)); }
    Text TextKey() const override { return _textKey->Value(); }
    void SetTextKey(Text key) override { _textKey->VoValueT::SetValue(std::move(key)); }
    Text FieldKey() const override { return _fieldKey->Value(); }
    Text GetLocalizedText(bool fallbackToEnglish) const override;
    std::string GetEnglishPreviewText() const override;
    void Set(const IVoDisplayText& dna) override;
    bool HasTextKey() const override {
        const Text& key = _textKey->Value();
        return key.has_value() && !key->empty();
    }
    Text GetKeyUsedInConfig() const override;
    void ApplyModifiedProperties(VoValue* parentFile) override { (void)parentFile; }
    // English text and text key back to their defaults; a new field key.
    void Reset() override;

    // Editing aids, only kept.
    void SetKeySuggestion(std::shared_ptr<IVoTextKeySuggestion> suggestion) { _keySuggestion = std::move(suggestion); }
    void SetKeySuggestionDelegate(KeySuggestionDelegate suggestionDelegate) {
        _keySuggestionDelegate = std::move(suggestionDelegate);
    }
    std::shared_ptr<IVoTextKeySuggestion> EditorOnly_GetSuggestion() const { return nullptr; }

    VoDisplayString& DisableSync() noexcept {
        VoValue::DisableSync();
        return *this;
    }

    // Only stored and written; nothing reads it at run time.
    VO_FIELD(VoStringBackedEnum<VoLocalizationFlags>, LocalizationFlags, VoLocalizationFlags::Localize,
             VoEnumType::Sequential, VoValidityChecks::Default);

private:
    VO_FIELD(VoReadOnlyString, _englishText, VoValidityChecks::Optional);
    VO_FIELD(VoReadOnlyString, _textKey, VoValidityChecks::Optional);
    VO_FIELD(VoReadOnlyString, _fieldKey, VoValidityChecks::Optional);

    std::shared_ptr<IVoTextKeySuggestion> _keySuggestion;
    KeySuggestionDelegate _keySuggestionDelegate;
};
