#pragma once
// A signed 32-bit integer; JSON numbers are cut toward zero and saturate.

#include "engine/config/values/VoValueType.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class VoInt : public VoValueType<int32_t> {
public:
    explicit VoInt(VoValidityChecks checks = VoValidityChecks::Default) : VoValueType(checks) {}
    VoInt(int32_t defaultValue, VoValidityChecks checks = VoValidityChecks::Default) : VoValueType(defaultValue, checks) {}
    explicit VoInt(std::shared_ptr<const VoValidator> validator) : VoValueType(std::move(validator)) {}
    VoInt(int32_t defaultValue, std::shared_ptr<const VoValidator> validator)
        : VoValueType(defaultValue, std::move(validator)) {}

    VoValueNativeType NativeType() const override { return VoValueNativeType::Int; }
    double AsDouble() const override { return Value(); }
    std::optional<std::string> AsString() const override;
    bool IsEmpty() const override { return false; }
    void SetToDefault(VoValueSource source) override;
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;

    VoInt& SetMergeRule(VoMergeRule rule) noexcept {
        VoValue::SetMergeRule(rule);
        return *this;
    }
    VoInt& DisableSync() noexcept {
        VoValue::DisableSync();
        return *this;
    }

protected:
    int32_t Merge(const int32_t& currentValue, int32_t newValue, bool& changed) override;
};

// Set only by files and code defaults: it never syncs, and a decoded layer
// always replaces it.
class VoReadonlyInt : public VoInt {
public:
    using VoInt::VoInt;
    bool IsReadonly() const override { return true; }
    void SetValue(int32_t) = delete;
};
