#pragma once
// A truth value; JSON true/false.

#include "engine/config/values/VoValueType.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class VoBool : public VoValueType<bool> {
public:
    explicit VoBool(VoValidityChecks checks = VoValidityChecks::Default) : VoValueType(checks) {}
    VoBool(bool defaultValue, VoValidityChecks checks = VoValidityChecks::Default) : VoValueType(defaultValue, checks) {}
    explicit VoBool(std::shared_ptr<const VoValidator> validator) : VoValueType(std::move(validator)) {}
    VoBool(bool defaultValue, std::shared_ptr<const VoValidator> validator)
        : VoValueType(defaultValue, std::move(validator)) {}

    VoValueNativeType NativeType() const override { return VoValueNativeType::Bool; }
    bool AsBool() const override { return Value(); }
    bool IsEmpty() const override { return false; }
    void SetToDefault(VoValueSource source) override;
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;

    VoBool& SetMergeRule(VoMergeRule rule) noexcept {
        VoValue::SetMergeRule(rule);
        return *this;
    }
    VoBool& DisableSync() noexcept {
        VoValue::DisableSync();
        return *this;
    }

protected:
    bool Merge(const bool& currentValue, bool newValue, bool& changed) override;
};

// Set only by files and code defaults: it never syncs, and a decoded layer
// always replaces it.
class VoReadOnlyBool : public VoBool {
public:
    using VoBool::VoBool;
    bool IsReadonly() const override { return true; }
    void SetValue(bool) = delete;
};
