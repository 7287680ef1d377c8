#pragma once
// The typed value: a native value of type T, an optional code default and the
// outcome of the last validity update, on top of the untyped base. One
// definition serves every kind of T (see VoValueTraits.h).
//
// A class that overrides SetValueInternal must call ReapplyInitialValue() in
// its own constructor: the base constructors store the initial value before
// the derived part exists, so only the base store runs there.

#include "engine/config/values/VoValidator.h"
#include "engine/config/values/VoValue.h"
#include "engine/config/values/VoValueTraits.h"
#include "engine/config/values/VoValueViews.h"
#include "engine/core/base/VoArg.h"
#include "engine/core/base/VoAssert.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace vo_value_detail {
template <class U>
inline constexpr bool IsSharedPointer = false;
template <class U>
inline constexpr bool IsSharedPointer<std::shared_ptr<U>> = true;
template <class U>
inline constexpr bool IsOptional = false;
template <class U>
inline constexpr bool IsOptional<std::optional<U>> = true;
}  // namespace vo_value_detail

template <class T>
class VoValueT : public VoValue {
public:
    using ValueType = T;
    using Traits = VoValueTraits<T>;

    bool HasDefault() const noexcept { return _hasDefault; }
    VoValidStatus ValidStatus() const noexcept { return static_cast<VoValidStatus>(_validStatus); }

    const T& Value() const noexcept { return _value; }
    // A run-time change: ignored when equal to a defined value; otherwise
    // stored as UnsavedChanges and reported once to the container chain.
    void SetValue(T value) {
        NormalizeAssigned(value);
        if (!IsUndefined() && Traits::Equal(_value, value)) return;
        SetValueInternal(std::move(value), VoValueSource::UnsavedChanges);
        if (IVoValueContainer* container = Container()) {
            container->OnChildSourceChanged(this, VoValueSource::UnsavedChanges, true);
        }
    }
    // The value, after asserting that it is not null (the read goes on either way).
    const T& ValueNotNull() const {
        if (Traits::IsNullValue(_value)) VoAssert::IsNotNull(VoArg(), VoArg(Key()));
        return _value;
    }
    // The native value of a value that may be missing: the zero value for null.
    static T ToNative(const VoValueT* value) { return value != nullptr ? value->_value : Traits::Zero(); }
    static T ToNative(const std::shared_ptr<VoValueT>& value) { return ToNative(value.get()); }

    bool IsNull() const override { return Traits::IsNullValue(_value); }
    bool IsNullOrUndefined() const override { return Traits::IsNullValue(_value) || IsUndefined(); }

    void SetDefault(T defaultValue, bool applyNow) {
        if constexpr (kBoxedDefault) {
            if (_defaultValue) {
                *_defaultValue = defaultValue;
            } else if (!IsEmptyDefault(defaultValue)) {
                _defaultValue = std::make_unique<T>(defaultValue);
            }
        } else {
            _defaultValue = defaultValue;
        }
        _hasDefault = true;
        if (applyNow) SetValueInternal(std::move(defaultValue), VoValueSource::CodeDefault);
    }

    void SetAsUndefined(VoValueSource source) final {
        SetValueInternal(Traits::Zero(), source | VoValueSource::Undefined);
    }

    bool IsValid() const override { return ValidStatus() == VoValidStatus::Valid; }
    bool IsValidSelf() const override {
        const VoValidStatus status = ValidStatus();
        return status == VoValidStatus::Valid || status == VoValidStatus::InvalidChild ||
               status == VoValidStatus::NullChild;
    }
    void ValidateInner(VoValidationMode mode) override { ValidateByMode(mode); }
    void UpdateValidStatus(bool includeChildren) override {
        if (SkipValidation()) {
            _validStatus = static_cast<uint8_t>(VoValidStatus::Valid);
            return;
        }
        _validStatus = static_cast<uint8_t>(Validator()->CheckIsValid(*this, includeChildren));
    }
    std::string GetValidationMessage(bool) const override {
        return VoValidator::GetValidationMessage(ValidStatus(), *this);
    }

    // The one store beneath every writer: no comparison, no container notice.
    virtual void SetValueInternal(T value, VoValueSource source) {
        _value = std::move(value);
        StoreSource(source);
    }

    std::string ToLogString(VoValueSource sourceMask, bool ignoreUndefined) final {
        if (IsUndefined()) return ignoreUndefined ? std::string() : std::string(UndefinedString);
        if (IsNull()) return "null";
        if (dynamic_cast<IVoValueContainer*>(this) != nullptr) return EncodedText(sourceMask);
        return Traits::Text(_value, true);
    }
    std::string ToString() const override { return Traits::Text(_value, false); }
    std::string ToVerboseString() const {
        std::string keyPath = KeyPath();
        std::string text = keyPath.empty() ? std::string() : keyPath + ": ";
        return text + "value=" + Traits::Text(_value, false);
    }

protected:
    // A value built without a default is undefined as it stands: the zero
    // value, the source Undefined, marked for validation and in no container,
    // which is all SetAsUndefined would leave.
    explicit VoValueT(VoValidityChecks checks = VoValidityChecks::Default)
        : VoValue(checks), _defaultValue(NoDefault()), _value(Traits::Zero()) {}
    VoValueT(T defaultValue, VoValidityChecks checks)
        : VoValue(checks), _defaultValue(NoDefault()), _value(Traits::Zero()) {
        SetDefault(std::move(defaultValue), true);
    }
    explicit VoValueT(std::shared_ptr<const VoValidator> validator)
        : VoValue(std::move(validator)), _defaultValue(NoDefault()), _value(Traits::Zero()) {}
    VoValueT(T defaultValue, std::shared_ptr<const VoValidator> validator)
        : VoValue(std::move(validator)), _defaultValue(NoDefault()), _value(Traits::Zero()) {
        SetDefault(std::move(defaultValue), true);
    }

    T GetDefault(T alternate) const {
        if (!_hasDefault) return alternate;
        if constexpr (kBoxedDefault) {
            return _defaultValue ? *_defaultValue : T();
        } else {
            return _defaultValue;
        }
    }
    void ConformValueInternal(VoValueSource source) override { SetToDefault(source); }

    // Brings an assigned value to the form the class stores before it is
    // compared with the stored one (a date-time value converts to UTC here,
    // so that an assignment compares like with like).
    virtual void NormalizeAssigned(T& value) const { (void)value; }

    // Runs the final class's store over the initial value (see the header note).
    void ReapplyInitialValue() { SetValueInternal(_value, Source()); }
    // The native value of a container just built without a default, in place
    // of the zero value: it stays undefined and marked for validation, and no
    // container holds it yet, so there is no source to store.
    void StoreInitialValue(T value) noexcept { _value = std::move(value); }

private:
    // Wide native values (texts) and container tables keep a code default in
    // a block of its own: most values have none, and every value would carry
    // the member.
    static constexpr bool kBoxedDefault = sizeof(T) > 16 || vo_value_detail::IsSharedPointer<T>;
    using DefaultSlot = std::conditional_t<kBoxedDefault, std::unique_ptr<T>, T>;
    // An empty default (no text, no table) is kept as no box at all: a
    // value-initialised T is the same.
    static bool IsEmptyDefault(const T& value) noexcept {
        if constexpr (vo_value_detail::IsSharedPointer<T>) {
            return value == nullptr;
        } else if constexpr (vo_value_detail::IsOptional<T>) {
            return !value.has_value();
        } else {
            return false;
        }
    }
    static DefaultSlot NoDefault() {
        if constexpr (kBoxedDefault) {
            return nullptr;
        } else {
            return Traits::Zero();
        }
    }

    // The small members first: they fill the padding behind the base's flags,
    // which keeps every scalar a word or two smaller.
    bool _hasDefault = false;
    // A VoValidStatus; every member fits a byte.
    uint8_t _validStatus = static_cast<uint8_t>(VoValidStatus::Valid);
    DefaultSlot _defaultValue;
    T _value;
};
