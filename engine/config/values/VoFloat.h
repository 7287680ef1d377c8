#pragma once
// A single-precision number; JSON numbers round to the nearest float.

#include "engine/config/values/VoValueType.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class VoFloat : public VoValueType<float> {
public:
    explicit VoFloat(VoValidityChecks checks = VoValidityChecks::Default) : VoValueType(checks) {}
    VoFloat(float defaultValue, VoValidityChecks checks = VoValidityChecks::Default) : VoValueType(defaultValue, checks) {}
    explicit VoFloat(std::shared_ptr<const VoValidator> validator) : VoValueType(std::move(validator)) {}
    VoFloat(float defaultValue, std::shared_ptr<const VoValidator> validator)
        : VoValueType(defaultValue, std::move(validator)) {}

    VoValueNativeType NativeType() const override { return VoValueNativeType::Float; }
    double AsDouble() const override { return Value(); }
    std::optional<std::string> AsString() const override;
    bool IsEmpty() const override { return false; }
    void SetToDefault(VoValueSource source) override;
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;

    VoFloat& SetMergeRule(VoMergeRule rule) noexcept {
        VoValue::SetMergeRule(rule);
        return *this;
    }

protected:
    float Merge(const float& currentValue, float newValue, bool& changed) override;
};

// Set only by files and code defaults: it never syncs, and a decoded layer
// always replaces it.
class VoReadOnlyFloat : public VoFloat {
public:
    using VoFloat::VoFloat;
    bool IsReadonly() const override { return true; }
    void SetValue(float) = delete;
};
