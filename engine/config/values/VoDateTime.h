#pragma once
// A point in time, always held in UTC; JSON strings in round-trip form
// ("2019-03-04T05:06:07.0000000Z"). Local and unspecified times are converted
// on every store, so comparisons and merges see one time scale.

#include "engine/config/values/VoValueType.h"
#include "engine/core/base/DateTime.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class VoDateTime : public VoValueType<DateTime> {
public:
    explicit VoDateTime(VoValidityChecks checks = VoValidityChecks::Default) : VoValueType(checks) {
        ReapplyInitialValue();
    }
    VoDateTime(DateTime defaultValue, VoValidityChecks checks = VoValidityChecks::Default)
        : VoValueType(defaultValue, checks) {
        ReapplyInitialValue();
    }
    explicit VoDateTime(std::shared_ptr<const VoValidator> validator) : VoValueType(std::move(validator)) {
        ReapplyInitialValue();
    }
    VoDateTime(DateTime defaultValue, std::shared_ptr<const VoValidator> validator)
        : VoValueType(defaultValue, std::move(validator)) {
        ReapplyInitialValue();
    }

    // The date in UTC as round-trip text with seven fraction digits and "Z".
    static std::string ToIso8601Utc(const DateTime& date);
    // Empty text gives the earliest date-time (taken as local, never earlier
    // than the minimum); zone-less text counts as local. The result is UTC.
    // Throws std::invalid_argument for text that is not a date-time.
    static DateTime FromIso8601Utc(std::string_view date);

    DateTime ValueAsLocalTime() const { return Value().ToLocalTime(); }

    VoValueNativeType NativeType() const override { return VoValueNativeType::UtcDateTime; }
    std::optional<std::string> AsString() const override { return ToIso8601Utc(Value()); }
    bool IsEmpty() const override { return false; }
    void SetToDefault(VoValueSource source) override;
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;
    void SetValueInternal(DateTime value, VoValueSource source) override {
        VoValueType::SetValueInternal(ToUtc(value), source);
    }

    VoDateTime& SetMergeRule(VoMergeRule rule) noexcept {
        VoValue::SetMergeRule(rule);
        return *this;
    }
    VoDateTime& DisableSync() noexcept {
        VoValue::DisableSync();
        return *this;
    }

protected:
    // Converts to UTC before the unchanged-value check, whichever type the
    // caller holds: a local time that happens to have the stored ticks is a
    // real change.
    void NormalizeAssigned(DateTime& value) const override { value = ToUtc(value); }
    DateTime Merge(const DateTime& currentValue, DateTime newValue, bool& changed) override;

private:
    static DateTime ToUtc(const DateTime& value) {
        return value.Kind() == DateTimeKind::Utc ? value : value.ToUniversalTime();
    }
};
