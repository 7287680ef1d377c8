#pragma once
// A double-precision number.

#include "engine/config/values/VoValueType.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class VoDouble : public VoValueType<double> {
public:
    explicit VoDouble(VoValidityChecks checks = VoValidityChecks::Default) : VoValueType(checks) {}
    VoDouble(double defaultValue, VoValidityChecks checks = VoValidityChecks::Default) : VoValueType(defaultValue, checks) {}
    explicit VoDouble(std::shared_ptr<const VoValidator> validator) : VoValueType(std::move(validator)) {}
    VoDouble(double defaultValue, std::shared_ptr<const VoValidator> validator)
        : VoValueType(defaultValue, std::move(validator)) {}

    VoValueNativeType NativeType() const override { return VoValueNativeType::Double; }
    double AsDouble() const override { return Value(); }
    std::optional<std::string> AsString() const override;

    // The numeric merge decision every number-like leaf shares.
    static bool Merge(double currentValue, double newValue, VoMergeRule rule, bool& changed) {
        return VoMergeNumbers(currentValue, newValue, rule, changed);
    }
    bool IsEmpty() const override { return false; }
    void SetToDefault(VoValueSource source) override;
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;

    VoDouble& SetMergeRule(VoMergeRule rule) noexcept {
        VoValue::SetMergeRule(rule);
        return *this;
    }

protected:
    double Merge(const double& currentValue, double newValue, bool& changed) override;
};

// Set only by files and code defaults: it never syncs, and a decoded layer
// always replaces it.
class VoReadOnlyDouble : public VoDouble {
public:
    using VoDouble::VoDouble;
    bool IsReadonly() const override { return true; }
    void SetValue(double) = delete;
};
