#pragma once
// A text that may be null (distinct from the empty text); JSON strings, and
// JSON null for a null text.

#include "engine/config/values/VoValueType.h"

#include <memory>
#include <optional>
#include <string>

class VoString : public VoValueType<std::optional<std::string>> {
public:
    using Text = std::optional<std::string>;

    explicit VoString(VoValidityChecks checks = VoValidityChecks::Default) : VoValueType(checks) {}
    VoString(Text defaultValue, VoValidityChecks checks = VoValidityChecks::Default)
        : VoValueType(std::move(defaultValue), checks) {}
    VoString(const char* defaultValue, VoValidityChecks checks = VoValidityChecks::Default)
        : VoString(defaultValue != nullptr ? Text(defaultValue) : Text(), checks) {}
    explicit VoString(std::shared_ptr<const VoValidator> validator) : VoValueType(std::move(validator)) {}
    VoString(Text defaultValue, std::shared_ptr<const VoValidator> validator)
        : VoValueType(std::move(defaultValue), std::move(validator)) {}

    VoValueNativeType NativeType() const override { return VoValueNativeType::String; }
    std::optional<std::string> AsString() const override { return Value(); }
    // The empty text is empty; a null text is not.
    bool IsEmpty() const override { return Value().has_value() && Value()->empty(); }
    // The text itself; a null text reads as the empty text.
    std::string ToString() const override { return Value().value_or(std::string()); }
    void SetToDefault(VoValueSource source) override;
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;

    VoString& SetMergeRule(VoMergeRule rule) noexcept {
        VoValue::SetMergeRule(rule);
        return *this;
    }
    VoString& DisableSync() noexcept {
        VoValue::DisableSync();
        return *this;
    }

protected:
    Text Merge(const Text& currentValue, Text newValue, bool& changed) override;
};

class VoReadOnlyString : public VoString {
public:
    using VoString::VoString;
    bool IsReadonly() const override { return true; }
    void SetValue(Text) = delete;
};
