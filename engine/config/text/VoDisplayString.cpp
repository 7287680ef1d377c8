/*
 * Connects a config text's child values to the lookup code in VoDisplayText: reads hand this
 * object over, while changes go straight to the children. Encode and WriteJson both make sure a
 * field key exists before the base class writes the record. Decoding also accepts a bare string in
 * place of an object.
 */
#include "engine/config/text/VoDisplayString.h"

#include "engine/config/text/VoDisplayText.h"
#include "engine/config/values/VoJsonDom.h"

VoDisplayString::VoDisplayString(VoValidityChecks checks) : VoDictionary(checks) {}

VoDisplayString::VoDisplayString(Text defaultValue, VoValidityChecks checks) : VoDictionary(checks) {
    SetDefaultEnglishText(std::move(defaultValue));
}

VoDisplayString::VoDisplayString(std::shared_ptr<const VoValidator> validator) : VoDictionary(std::move(validator)) {}

VoDisplayString::VoDisplayString(Text defaultValue, std::shared_ptr<const VoValidator> validator)
    : VoDictionary(std::move(validator)) {
    SetDefaultEnglishText(std::move(defaultValue));
}

void VoDisplayString::SetDefaultEnglishText(Text text) {
    _englishText->SetDefault(std::move(text), true);
    OnChildSourceChanged(_englishText.get(), VoValueSource::CodeDefault, true);
}

VoDisplayString::Text VoDisplayString::GetLocalizedText(bool fallbackToEnglish) const {
    return VoDisplayText::GetLocalizedText(*this, fallbackToEnglish);
}

std::string VoDisplayString::GetEnglishPreviewText() const { return VoDisplayText::GetEnglishPreviewText(*this); }

VoDisplayString::Text VoDisplayString::GetKeyUsedInConfig() const { return VoDisplayText::GetKeyUsedInConfig(*this); }

// Copies the field key too, so both texts share it afterwards. A null one stays null until the
// next write generates a key.
void VoDisplayString::Set(const IVoDisplayText& dna) {
    SetEnglishText(dna.EnglishText());
    SetTextKey(dna.TextKey());
    _fieldKey->VoValueT::SetValue(dna.FieldKey());
}

void VoDisplayString::Reset() {
    _englishText->SetToDefault(VoValueSource::UnsavedChanges);
    _textKey->SetToDefault(VoValueSource::UnsavedChanges);
    // Unlike the other two children, the field key gets a new value instead of its default.
    _fieldKey->VoValueT::SetValue(VoDisplayText::GenerateFieldKey());
}

std::optional<boost::json::value> VoDisplayString::Encode(VoValueSource sourceMask) {
    // An existing key is kept, so repeated writes give the same one.
    if (_fieldKey->IsNullOrUndefined()) _fieldKey->VoValueT::SetValue(VoDisplayText::GenerateFieldKey());
    return VoDictionary::Encode(sourceMask);
}

bool VoDisplayString::WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) {
    if (_fieldKey->IsNullOrUndefined()) _fieldKey->VoValueT::SetValue(VoDisplayText::GenerateFieldKey());
    return VoDictionary::WriteJson(writer, sourceMask);
}

void VoDisplayString::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    if (node.is_string()) {
        _englishText->Decode(node, source);
        // This branch bypasses the base class's decoding, so the child's new source is reported
        // here. A node "Play" sets only the English text and leaves both keys as they were.
        OnChildSourceChanged(_englishText.get(), source, true);
        return;
    }
    VoDictionary::DecodeInternal(node, source);
}
