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
#include <string>
#include <utility>

template <class T>
class VoValueT : public VoValue {
public:
    using ValueType = T;
    using Traits = VoValueTraits<T>;

    bool HasDefault() const noexcept { return _hasDefault; }
    VoValidStatus ValidStatus() const noexcept { return _validStatus; }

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
        _defaultValue = defaultValue;
        _hasDefault = true;
        if (applyNow) SetValueInternal(std::move(defaultValue), VoValueSource::CodeDefault);
    }

    void SetAsUndefined(VoValueSource source) final {
        SetValueInternal(Traits::Zero(), source | VoValueSource::Undefined);
    }

    bool IsValid() const override { return _validStatus == VoValidStatus::Valid; }
    bool IsValidSelf() const override {
        return _validStatus == VoValidStatus::Valid || _validStatus == VoValidStatus::InvalidChild ||
               _validStatus == VoValidStatus::NullChild;
    }
    void ValidateInner(VoValidationMode mode) override { ValidateByMode(mode); }
    void UpdateValidStatus(bool includeChildren) override {
        if (SkipValidation()) {
            _validStatus = VoValidStatus::Valid;
            return;
        }
        _validStatus = Validator()->CheckIsValid(*this, includeChildren);
    }
    std::string GetValidationMessage(bool) const override {
        return VoValidator::GetValidationMessage(_validStatus, *this);
    }

    // The one store beneath every writer: no comparison, no container notice.
    virtual void SetValueInternal(T value, VoValueSource source) {
        _value = std::move(value);
        SetSource(source);
        SetNeedsValidation();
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
    explicit VoValueT(VoValidityChecks checks = VoValidityChecks::Default)
        : VoValue(checks), _defaultValue(Traits::Zero()), _value(Traits::Zero()) {
        SetAsUndefined(VoValueSource::Undefined);
    }
    VoValueT(T defaultValue, VoValidityChecks checks)
        : VoValue(checks), _defaultValue(Traits::Zero()), _value(Traits::Zero()) {
        SetDefault(std::move(defaultValue), true);
    }
    explicit VoValueT(std::shared_ptr<const VoValidator> validator)
        : VoValue(std::move(validator)), _defaultValue(Traits::Zero()), _value(Traits::Zero()) {
        SetAsUndefined(VoValueSource::Undefined);
    }
    VoValueT(T defaultValue, std::shared_ptr<const VoValidator> validator)
        : VoValue(std::move(validator)), _defaultValue(Traits::Zero()), _value(Traits::Zero()) {
        SetDefault(std::move(defaultValue), true);
    }

    T GetDefault(T alternate) const { return _hasDefault ? _defaultValue : std::move(alternate); }
    void ConformValueInternal(VoValueSource source) override { SetToDefault(source); }

    // Brings an assigned value to the form the class stores before it is
    // compared with the stored one (a date-time value converts to UTC here,
    // so that an assignment compares like with like).
    virtual void NormalizeAssigned(T& value) const { (void)value; }

    // Runs the final class's store over the initial value (see the header note).
    void ReapplyInitialValue() { SetValueInternal(_value, Source()); }

private:
    // The small members first: they fill the padding behind the base's flags,
    // which keeps every scalar a word or two smaller.
    bool _hasDefault = false;
    VoValidStatus _validStatus = VoValidStatus::Valid;
    T _defaultValue;
    T _value;
};
