/*
 * Decides whether a config value is acceptable and puts the reason into words. CheckIsValid first
 * deals with decode errors and with undefined and empty values, then picks a check by native type,
 * and last runs the validator's hook and the value's own hook, stopping at the first failure. Enum
 * validators replace the numeric check, while date-time and time-span validators compare ticks in
 * the hook. A custom message is stored on the value, so GetValidationMessage needs the same value
 * that was checked.
 */
#include "engine/config/values/VoValidator.h"

#include "engine/config/values/VoDateTime.h"
#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoTimeSpan.h"
#include "engine/config/values/VoValueT.h"
#include "engine/core/base/VoArg.h"
#include "engine/core/base/VoAssert.h"
#include "platform/engine/EngineObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>

namespace {

// The largest finite double, not infinity, so even a side without a limit rejects an infinite
// number.
constexpr double kLargest = std::numeric_limits<double>::max();

// Positive alone gives a minimum of 0, which itself passes. Positive and Negative together cancel
// out and leave the full range.
double MinFor(VoValidityChecks checks) {
    const bool positive = HasAny(checks, VoValidityChecks::Positive);
    const bool negative = HasAny(checks, VoValidityChecks::Negative);
    return positive && !negative ? 0.0 : -kLargest;
}

// Mirrors MinFor: Negative alone caps the value at 0, with 0 allowed.
double MaxFor(VoValidityChecks checks) {
    const bool positive = HasAny(checks, VoValidityChecks::Positive);
    const bool negative = HasAny(checks, VoValidityChecks::Negative);
    return negative && !positive ? 0.0 : kLargest;
}

// Text lengths count UTF-16 code units, as designers count characters.
size_t Utf16Length(const std::string& text) {
    size_t units = 0;
    // Reading bytes as unsigned keeps the comparisons below right where char is signed. A two-byte
    // letter counts 1 for its lead byte and 0 for the next; a four-byte emoji counts 2 and then
    // three times 0.
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += c >= 0xF0 ? 2 : 1;        // four-byte sequences need a surrogate pair
    }
    return units;
}

}  // namespace

VoValidator::VoValidator(VoValidityChecks checks)
    : _checks(checks), _minValue(MinFor(checks)), _maxValue(MaxFor(checks)) {}

// CustomRange is the only flag set, which is what makes IsRanged, and with it GetRange, report
// these bounds.
VoValidator::VoValidator(double minValue, double maxValue)
    : _checks(VoValidityChecks::CustomRange), _minValue(minValue), _maxValue(maxValue) {}

// Widening a float to double is exact, so the bound stays the very number that was given.
VoValidator::VoValidator(float minValue, float maxValue)
    : VoValidator(static_cast<double>(minValue), static_cast<double>(maxValue)) {}

VoValidator::VoValidator(int32_t minValue, int32_t maxValue)
    : VoValidator(static_cast<double>(minValue), static_cast<double>(maxValue)) {}

VoValidator::~VoValidator() = default;

namespace {

// Cached validators are never freed (values in static storage may outlive any
// table), so the pointers handed out carry no control block: copying and
// dropping them costs no reference count, which threads would contend on.
std::shared_ptr<const VoValidator> Unowned(const VoValidator* validator) noexcept {
    return std::shared_ptr<const VoValidator>(std::shared_ptr<const VoValidator>(), validator);
}

}  // namespace

// For validators that live as long as the process. The pointer returned does not keep its target
// alive, so the caller must guarantee that lifetime.
std::shared_ptr<const VoValidator> VoValidator::Lasting(const VoValidator* validator) noexcept {
    return Unowned(validator);
}

std::shared_ptr<const VoValidator> VoValidator::GetCachedValidator(VoValidityChecks checks) {
    // Every combination of the named checks is built once, up front, so the
    // common path takes no lock; values are created on worker threads too.
    constexpr uint32_t kCombinations = 128;
    // A static local is initialized once even if several threads arrive together; after that the
    // table is only read.
    static const auto* common = [] {
        auto* table = new std::array<const VoValidator*, kCombinations>();
        for (uint32_t bits = 0; bits < kCombinations; ++bits) {
            (*table)[bits] = new VoValidator(static_cast<VoValidityChecks>(bits));
        }
        return table;
    }();
    const auto bits = static_cast<uint32_t>(checks);
    if (bits < kCombinations) return Unowned((*common)[bits]);

    // Reached only for checks with a bit at 128 or above. The map is filled on demand, so it needs
    // the lock that the table does without.
    static std::mutex mutex;
    static auto* cache = new std::map<VoValidityChecks, const VoValidator*>();
    std::lock_guard lock(mutex);
    const VoValidator*& slot = (*cache)[checks];
    // Built under the lock, so two threads asking for the same checks get the same validator.
    if (slot == nullptr) slot = new VoValidator(checks);
    return Unowned(slot);
}

bool VoValidator::IsRanged() const noexcept {
    return HasAny(_checks, VoValidityChecks::Positive | VoValidityChecks::Negative | VoValidityChecks::CustomRange);
}

VoValidStatus VoValidator::DoCustomValidation(VoValue&) const { return VoValidStatus::Valid; }

VoValidStatus VoValidator::CheckIsValid(VoValue& value, bool includeChildren) const {
    // Clears the message of an earlier run, so a value that has since become valid does not keep
    // an old error text.
    value.SetCustomErrorText(std::nullopt);
    if (value.DecodeException() != nullptr) return VoValidStatus::DecodeError;
    if (value.IsUndefined() || value.IsNull()) {
        // Null is treated just like undefined: one flag allows both, and both fail with the same
        // status.
        return AllowUndefined() ? VoValidStatus::Valid : VoValidStatus::Undefined;
    }
    // An allowed empty value is accepted at once, skipping the bounds and both custom hooks. An
    // empty list therefore passes even when the minimum count is 1.
    if (value.IsEmpty()) return AllowEmpty() ? VoValidStatus::Valid : VoValidStatus::Empty;

    VoValidStatus status = VoValidStatus::Valid;
    const VoValueNativeType type = value.NativeType();
    switch (type) {
        case VoValueNativeType::Int:
        case VoValueNativeType::Enum:
            status = CheckIsValidInternal(static_cast<double>(VoClampToInt32(value.AsDouble())));
            break;
        case VoValueNativeType::Float:
            // Compared at float precision, to match a bound made from a float. The float 0.1 is
            // about 0.10000000149 and equals a minimum of 0.1f, whereas the double 0.1 would fall
            // just below it.
            status = CheckIsValidInternal(static_cast<double>(VoNarrowToFloat(value.AsDouble())));
            break;
        case VoValueNativeType::Double: status = CheckIsValidInternal(value.AsDouble()); break;
        // A truth value has no range to check, but the custom hooks below still run for it.
        case VoValueNativeType::Bool: break;
        case VoValueNativeType::String:
        case VoValueNativeType::UtcDateTime:
        // For all three types the plain bounds limit the length of the text. Limits on the time
        // itself belong to the date-time and time-span validators, which apply them in
        // DoCustomValidation.
        case VoValueNativeType::TimeSpan: status = CheckLength(value); break;
        case VoValueNativeType::Dictionary:
        case VoValueNativeType::List:
        case VoValueNativeType::Union: status = CheckContainer(value, includeChildren); break;
        // A new native type needs a case above, or validating a value of that type throws.
        default: throw VoArgumentOutOfRangeException("value", static_cast<int32_t>(type));
    }
    if (status != VoValidStatus::Valid) return status;

    status = DoCustomValidation(value);
    if (status != VoValidStatus::Valid) return status;

    // The value's own hook runs last and returns a message only on failure. CustomError stores
    // that message and supplies the status.
    if (std::optional<std::string> message = value.DoCustomValidation()) return CustomError(*message, value);
    return VoValidStatus::Valid;
}

// The step that enum validators override; for plain validators it is just the range check.
VoValidStatus VoValidator::CheckIsValidInternal(double number) const { return CheckRange(number); }

VoValidStatus VoValidator::CheckRange(double number) const {
    // NaN compares false both ways and so passes.
    if (number < _minValue) return VoValidStatus::LessThanMinimum;
    // Both bounds are inclusive: with a range of 0 to 10, 10 passes and 10.5 does not.
    if (number > _maxValue) return VoValidStatus::GreaterThanMaximum;
    return VoValidStatus::Valid;
}

VoValidStatus VoValidator::CheckLength(const VoValue& value) const {
    std::optional<std::string> text = value.AsString();
    VoAssert::IsTrue(text.has_value(), "Expected a text to check its length");
    // A missing text is measured as length 0, so the range check still gives an answer.
    return CheckRange(static_cast<double>(text ? Utf16Length(*text) : 0));
}

VoValidStatus VoValidator::CheckContainer(VoValue& value, bool includeChildren) const {
    IVoValueContainer& container = value.AsContainer();
    // For containers the bounds limit the number of children. The count is checked even when the
    // children themselves are not.
    const double count = container.Count();
    if (count < _minValue) return VoValidStatus::LessThanMinimum;
    if (count > _maxValue) return VoValidStatus::GreaterThanMaximum;
    if (!includeChildren) return VoValidStatus::Valid;

    const bool rejectNull = HasAny(_checks, VoValidityChecks::NotNullChild);
    VoValidStatus status = VoValidStatus::Valid;
    // The callback returns true to go on and false to stop, so the first bad child settles the
    // status.
    container.IterateValues([&](VoValue* child) {
        if (child == nullptr) {
            if (!rejectNull) return true;
            status = VoValidStatus::NullChild;
            return false;
        }
        // Each child is asked to judge itself. Its own reason is not passed up; the container
        // reports only that a child is invalid.
        if (!child->IsValid()) {
            status = VoValidStatus::InvalidChild;
            return false;
        }
        return true;
    });
    return status;
}

void VoValidator::GetRange(std::vector<std::shared_ptr<VoValue>>& list) const {
    // Nothing is appended without a range. Otherwise the list gains exactly two values, the
    // minimum and then the maximum.
    if (!IsRanged()) return;
    list.push_back(std::make_shared<VoDouble>(_minValue, VoValidityChecks::Default));
    list.push_back(std::make_shared<VoDouble>(_maxValue, VoValidityChecks::Default));
}

// Stores the message and returns the matching status, so a check can fail in a single return
// statement. The text lasts until the next CheckIsValid clears it.
VoValidStatus VoValidator::CustomError(const std::string& message, VoValue& value) {
    value.SetCustomErrorText(message);
    return VoValidStatus::CustomError;
}

std::string VoValidator::GetValidationMessage(VoValidStatus status, const VoValue& value) {
    // The bounds in the text come from the validator the value holds now, so the status should
    // stem from that same validator. The value must have one, as it is dereferenced here.
    const VoValidator& validator = *value.Validator();
    switch (status) {
        case VoValidStatus::Valid: return "Is valid";
        case VoValidStatus::Undefined: return "Required value has not been set";
        case VoValidStatus::UnexpectedValueInSet: return "Value must exist in the set";
        case VoValidStatus::LessThanMinimum: return value.ToString() + " < " + VoArg::DoubleText(validator.MinValue());
        case VoValidStatus::GreaterThanMaximum:
            return value.ToString() + " > " + VoArg::DoubleText(validator.MaxValue());
        case VoValidStatus::Empty: return "Cannot be empty";
        case VoValidStatus::InvalidChild: return "Container has an invalid child";
        case VoValidStatus::NullChild: return "Container has a null child";
        case VoValidStatus::UnexpectedValue: return "Unexpected value";
        case VoValidStatus::DecodeError: {
            const VoDecodeError* error = value.DecodeException();
            return "Decode Error: " + (error != nullptr ? error->message : std::string("Unknown"));
        }
        case VoValidStatus::CustomError: {
            const std::string* text = value.CustomErrorText();
            // A custom error with a null or empty text still gets a readable message.
            return text != nullptr && !text->empty() ? *text : std::string("Unknown error");
        }
    }
    // Reached by a status that has no case above, so the caller gets a text for it as well.
    return "Unknown reason=" + ToString(status);
}

// ---------------------------------------------------------------------------
// Enum validator

namespace {

// Enum descriptions give their bounds in 64 bits. A bound of 4294967295 becomes 2147483647 here
// instead of wrapping to -1.
int32_t ClampToInt32(int64_t value) noexcept {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

VoEnumValidator::VoEnumValidator(const VoEnumDescription& description, VoEnumType type, VoValidityChecks checks)
    : VoEnumValidator(&description, type, checks) {}

VoEnumValidator::VoEnumValidator(const VoEnumDescription* description, VoEnumType type, VoValidityChecks checks)
    : VoValidator(checks),
      _description(description),
      _maxIntValue(std::numeric_limits<int32_t>::min()),
      _minIntValue(std::numeric_limits<int32_t>::max()),
      _type(type) {
    // The result of the assertion guards the next call, so a null description is not dereferenced.
    // The later checks test for null themselves.
    if (VoAssert::IsTrue(description != nullptr, "Type must be an enum")) {
        VoAssert::IsTrue(description->FitsInt32(), "Enum must be an integral type of int or smaller.");
    }
    switch (type) {
        case VoEnumType::Sequential:
            // Without members the bounds keep their inverted starting values, the minimum at the
            // largest int and the maximum at the smallest, so every number is refused.
            if (description != nullptr && description->Count() > 0) {
                _minIntValue = ClampToInt32(description->MinValue());
                _maxIntValue = ClampToInt32(description->MaxValue());
            }
            // The base class gets the bounds too, because GetValidationMessage reads them from
            // there for its text.
            SetMinValue(_minIntValue);
            SetMaxValue(_maxIntValue);
            break;
        case VoEnumType::Unknown:
        case VoEnumType::NonSequential:
        case VoEnumType::Flags:
            // These kinds are not judged by a range. CheckIsValidInternal does not read the base
            // bounds, and GetRange offers none.
            SetMinValue(0);
            SetMaxValue(0);
            break;
        default: throw VoArgumentOutOfRangeException("type", static_cast<int32_t>(type));
    }
}

// Replaces the plain range check with a rule that depends on the enum's kind. CheckIsValid reaches
// it through the virtual call.
VoValidStatus VoEnumValidator::CheckIsValidInternal(double number) const {
    const int32_t v = VoClampToInt32(number);
    switch (_type) {
        // With an unknown kind there is nothing to compare against, so any number passes.
        case VoEnumType::Unknown: return VoValidStatus::Valid;
        case VoEnumType::NonSequential:
            return _description != nullptr && _description->IsMember(v) ? VoValidStatus::Valid
                                                                        : VoValidStatus::UnexpectedValueInSet;
        case VoEnumType::Sequential:
            if (v < _minIntValue) return VoValidStatus::LessThanMinimum;
            if (v > _maxIntValue) return VoValidStatus::GreaterThanMaximum;
            return VoValidStatus::Valid;
        case VoEnumType::Flags:
            // No flag set is valid, whether or not the enum has a member for zero.
            if (v == 0) return VoValidStatus::Valid;
            if (_description == nullptr) return VoValidStatus::UnexpectedValueInSet;
            for (const VoEnumMember& member : _description->Members()) {
                const int32_t bits = static_cast<int32_t>(member.Value);
                // One member whose bits are all set is enough. With members 1 and 4, the value 5
                // passes through member 1, while 2 contains neither and is refused.
                if ((v & bits) == bits) return VoValidStatus::Valid;
            }
            return VoValidStatus::UnexpectedValueInSet;
    }
    throw VoArgumentOutOfRangeException("type", static_cast<int32_t>(_type));
}

void VoEnumValidator::GetRange(std::vector<std::shared_ptr<VoValue>>& list) const {
    // Only sequential enums can be described by two ends; for the other kinds the list is left as
    // it was.
    if (_type != VoEnumType::Sequential) return;
    list.push_back(std::make_shared<VoInt>(_minIntValue, VoValidityChecks::Default));
    list.push_back(std::make_shared<VoInt>(_maxIntValue, VoValidityChecks::Default));
}

// ---------------------------------------------------------------------------
// Date-time and time-span validators

VoDateTimeValidator::VoDateTimeValidator(DateTime min, DateTime max, VoValidityChecks checks)
    : VoValidator(checks), _min(min), _max(max) {
    // Equal bounds are accepted and allow a single instant. Comparing ticks leaves the date's kind
    // out of it.
    if (min.Ticks() > max.Ticks()) {
        throw std::invalid_argument("min > max: min=" + VoDateTimeText(min) + "; max=" + VoDateTimeText(max));
    }
}

VoValidStatus VoDateTimeValidator::DoCustomValidation(VoValue& value) const {
    // A value of another type is reported as a custom error naming the type found, rather than
    // thrown.
    const auto* dateTime = dynamic_cast<const VoValueT<DateTime>*>(&value);
    if (dateTime == nullptr) {
        return CustomError("Expected VoDateTime.  Found " + platform::TypeNameOf(typeid(value)), value);
    }
    const DateTime current = dateTime->Value();
    // Both limits are inclusive, and the message shows the value next to the limit it broke.
    if (current.Ticks() < _min.Ticks()) return CustomError(value.ToString() + " < " + VoDateTimeText(_min), value);
    if (current.Ticks() > _max.Ticks()) return CustomError(value.ToString() + " > " + VoDateTimeText(_max), value);
    return VoValidStatus::Valid;
}

void VoDateTimeValidator::GetRange(std::vector<std::shared_ptr<VoValue>>& list) const {
    // Bounds that span everything a DateTime can hold amount to no limit, so no range is offered.
    // Narrowing either end brings back both.
    if (_min.Ticks() == DateTime::MinValue().Ticks() && _max.Ticks() == DateTime::MaxValue().Ticks()) return;
    // The range compares ticks whatever the kind: keep the ticks, so a value
    // that stores UTC holds the bound as it is checked.
    list.push_back(std::make_shared<VoDateTime>(DateTime::SpecifyKind(_min, DateTimeKind::Utc)));
    list.push_back(std::make_shared<VoDateTime>(DateTime::SpecifyKind(_max, DateTimeKind::Utc)));
}

VoTimeSpanValidator::VoTimeSpanValidator(TimeSpan min, TimeSpan max, VoValidityChecks checks)
    : VoValidator(checks), _min(min), _max(max) {
    // Refused at construction, since no duration could satisfy a minimum above the maximum.
    if (min.Ticks() > max.Ticks()) {
        throw std::invalid_argument("min > max: min=" + min.ToString() + "; max=" + max.ToString());
    }
}

VoValidStatus VoTimeSpanValidator::DoCustomValidation(VoValue& value) const {
    // The cast is to the value template, not to VoTimeSpan, so any class built on a stored
    // TimeSpan is accepted.
    const auto* span = dynamic_cast<const VoValueT<TimeSpan>*>(&value);
    if (span == nullptr) {
        return CustomError("Expected VoTimeSpan.  Found " + platform::TypeNameOf(typeid(value)), value);
    }
    const TimeSpan current = span->Value();
    // Compares signed ticks, so a negative duration lies below a minimum of zero.
    if (current.Ticks() < _min.Ticks()) return CustomError(value.ToString() + " < " + _min.ToString(), value);
    if (current.Ticks() > _max.Ticks()) return CustomError(value.ToString() + " > " + _max.ToString(), value);
    return VoValidStatus::Valid;
}

void VoTimeSpanValidator::GetRange(std::vector<std::shared_ptr<VoValue>>& list) const {
    // As with dates, the widest possible bounds count as no limit and append nothing.
    if (_min.Ticks() == TimeSpan::MinValue().Ticks() && _max.Ticks() == TimeSpan::MaxValue().Ticks()) return;
    list.push_back(std::make_shared<VoTimeSpan>(_min));
    list.push_back(std::make_shared<VoTimeSpan>(_max));
}
