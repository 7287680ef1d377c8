/*
 * Declares a config value that holds a duration, with its text answers given inline and its reset,
 * JSON and merge steps defined in the source file. Decoding passes through Merge, so the merge
 * rule set here decides whether a decoded duration replaces the current one.
 */
#pragma once
// A signed duration; JSON strings in the standard time-span text
// ("1.02:03:04", "00:00:30.5000000").

#include "engine/config/values/VoValueType.h"
#include "engine/core/base/DateTime.h"

#include <memory>
#include <optional>
#include <string>

class VoTimeSpan : public VoValueType<TimeSpan> {
public:
    explicit VoTimeSpan(VoValidityChecks checks = VoValidityChecks::Default) : VoValueType(checks) {}
    // Not explicit, so a plain TimeSpan converts to this type where one is expected.
    VoTimeSpan(TimeSpan defaultValue, VoValidityChecks checks = VoValidityChecks::Default)
        : VoValueType(defaultValue, checks) {}
    explicit VoTimeSpan(std::shared_ptr<const VoValidator> validator) : VoValueType(std::move(validator)) {}
    VoTimeSpan(TimeSpan defaultValue, std::shared_ptr<const VoValidator> validator)
        : VoValueType(defaultValue, std::move(validator)) {}

    VoValueNativeType NativeType() const override { return VoValueNativeType::TimeSpan; }
    std::optional<std::string> AsString() const override { return Value().ToString(); }
    // A zero duration is a real value, so validation does not report it as empty.
    bool IsEmpty() const override { return false; }
    void SetToDefault(VoValueSource source) override;
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;

    std::string GetSummaryString() const { return Value().ToString(); }
    // Answers for the span itself; the child is not consulted.
    bool ChildRequiresUpload(const VoValue* child) const {
        (void)child;
        return RequiresUpload(true);
    }

    VoTimeSpan& SetMergeRule(VoMergeRule rule) noexcept {
        // The qualified name is needed: unqualified, the call would find this method again and
        // recurse without end.
        VoValue::SetMergeRule(rule);
        return *this;
    }

protected:
    TimeSpan Merge(const TimeSpan& currentValue, TimeSpan newValue, bool& changed) override;
};
