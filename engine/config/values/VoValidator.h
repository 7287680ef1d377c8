#pragma once
// Validity checks of values. Values built from a set of checks share one
// cached validator per set; kinds that need a range or an enum's legal
// values build their own. Validators are immutable once built, so the shared
// ones may be read from any thread.

#include "engine/config/values/VoValue.h"
#include "engine/core/base/DateTime.h"
#include "engine/core/reflection/VoEnumDescription.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VoValidator {
public:
    explicit VoValidator(VoValidityChecks checks);
    // An explicit range: Checks is exactly CustomRange.
    VoValidator(double minValue, double maxValue);
    VoValidator(float minValue, float maxValue);
    VoValidator(int32_t minValue, int32_t maxValue);
    virtual ~VoValidator();
    VoValidator(const VoValidator&) = delete;
    VoValidator& operator=(const VoValidator&) = delete;

    // The process-wide validator for a set of checks; built on first request.
    static std::shared_ptr<const VoValidator> GetCachedValidator(VoValidityChecks checks);
    // A handle without a control block on a validator that is never freed (a
    // class's own range, made once): the values given it keep a plain
    // pointer, as they do for the cached ones, instead of a share each.
    static std::shared_ptr<const VoValidator> Lasting(const VoValidator* validator) noexcept;

    VoValidityChecks Checks() const noexcept { return _checks; }
    double MinValue() const noexcept { return _minValue; }
    double MaxValue() const noexcept { return _maxValue; }
    virtual bool IsRanged() const noexcept;
    bool AllowUndefined() const noexcept { return HasAny(_checks, VoValidityChecks::Optional); }
    bool AllowEmpty() const noexcept { return !HasAny(_checks, VoValidityChecks::NotEmpty); }

    virtual VoValidStatus DoCustomValidation(VoValue& value) const;
    // The value's current status; stores no status (only the custom text).
    virtual VoValidStatus CheckIsValid(VoValue& value, bool includeChildren) const;
    virtual VoValidStatus CheckIsValidInternal(double number) const;
    // Editing tools read the range as two values (source CodeDefault).
    virtual void GetRange(std::vector<std::shared_ptr<VoValue>>& list) const;

    // Keeps message on the value as its custom error text; returns CustomError.
    static VoValidStatus CustomError(const std::string& message, VoValue& value);
    static std::string GetValidationMessage(VoValidStatus status, const VoValue& value);

protected:
    void SetMinValue(double value) noexcept { _minValue = value; }
    void SetMaxValue(double value) noexcept { _maxValue = value; }

private:
    VoValidStatus CheckRange(double number) const;
    VoValidStatus CheckLength(const VoValue& value) const;
    VoValidStatus CheckContainer(VoValue& value, bool includeChildren) const;

    VoValidityChecks _checks;
    double _minValue;
    double _maxValue;
};

// ---------------------------------------------------------------------------

VO_ENUM(VoEnumType, "Quorvalen.Engine.Config", Unknown, NonSequential, Sequential, Flags);

// The legal values of a described enum by kind. The description is the
// enum's one table (static storage), so the validator keeps a pointer to it.
class VoEnumValidator : public VoValidator {
public:
    // Asserts "Enum must be an integral type of int or smaller." for an enum
    // wider than 32 signed bits (its members are then read truncated);
    // throws VoArgumentOutOfRangeException("type") for a kind above Flags.
    VoEnumValidator(const VoEnumDescription& description, VoEnumType type,
                    VoValidityChecks checks = VoValidityChecks::Default);
    // A missing description asserts "Type must be an enum"; the validator
    // then knows no members.
    VoEnumValidator(const VoEnumDescription* description, VoEnumType type,
                    VoValidityChecks checks = VoValidityChecks::Default);

    // Null only after the failed assertion above.
    const VoEnumDescription* Description() const noexcept { return _description; }
    VoEnumType Type() const noexcept { return _type; }
    bool IsRanged() const noexcept override { return _type == VoEnumType::Sequential; }
    VoValidStatus CheckIsValidInternal(double number) const override;
    void GetRange(std::vector<std::shared_ptr<VoValue>>& list) const override;

private:
    const VoEnumDescription* _description;
    int32_t _maxIntValue;
    int32_t _minIntValue;
    VoEnumType _type;
};

// ---------------------------------------------------------------------------

// A closed date-time range; values are compared by their ticks.
class VoDateTimeValidator : public VoValidator {
public:
    // Throws std::invalid_argument when min > max.
    VoDateTimeValidator(DateTime min, DateTime max, VoValidityChecks checks = VoValidityChecks::Default);

    const DateTime& Min() const noexcept { return _min; }
    const DateTime& Max() const noexcept { return _max; }
    VoValidStatus DoCustomValidation(VoValue& value) const override;
    // The two date-times, or nothing for the whole range; the numeric range
    // of the checks is not a range of times.
    void GetRange(std::vector<std::shared_ptr<VoValue>>& list) const override;

private:
    DateTime _min;
    DateTime _max;
};

class VoTimeSpanValidator : public VoValidator {
public:
    // Throws std::invalid_argument when min > max.
    VoTimeSpanValidator(TimeSpan min, TimeSpan max, VoValidityChecks checks = VoValidityChecks::Default);

    const TimeSpan& Min() const noexcept { return _min; }
    const TimeSpan& Max() const noexcept { return _max; }
    VoValidStatus DoCustomValidation(VoValue& value) const override;
    // The two spans, or nothing for the whole range.
    void GetRange(std::vector<std::shared_ptr<VoValue>>& list) const override;

private:
    TimeSpan _min;
    TimeSpan _max;
};
