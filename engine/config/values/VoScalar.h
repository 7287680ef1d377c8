#pragma once
// The five scalar leaves (VoBool, VoInt, VoFloat, VoDouble, VoString) are one
// template over the native type; each is a thin named class because class
// names reach messages ("No custom merge rule is defined for type=VoInt").
// Their read-only forms are VoReadOnlyValue over the writable class.
//
// What differs between the kinds is said once per native type in
// VoScalarKind below; the JSON and merge code is in VoScalars.cpp and is
// instantiated there for the five types only.

#include "engine/config/values/VoValueType.h"
#include "engine/core/base/VoNumberConversions.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

template <class T>
struct VoScalarKind {
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                  std::is_same_v<T, double> || std::is_same_v<T, std::optional<std::string>>);
    static constexpr VoValueNativeType Native = std::is_same_v<T, bool>      ? VoValueNativeType::Bool
                                                : std::is_same_v<T, int32_t> ? VoValueNativeType::Int
                                                : std::is_same_v<T, float>   ? VoValueNativeType::Float
                                                : std::is_same_v<T, double>  ? VoValueNativeType::Double
                                                                             : VoValueNativeType::String;
};

template <class T, class Self>
class VoScalarValue : public VoValueType<T> {
    static constexpr bool IsNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;
    static constexpr bool IsText = std::is_same_v<T, std::optional<std::string>>;

public:
    explicit VoScalarValue(VoValidityChecks checks = VoValidityChecks::Default) : VoValueType<T>(checks) {}
    VoScalarValue(T defaultValue, VoValidityChecks checks = VoValidityChecks::Default)
        : VoValueType<T>(std::move(defaultValue), checks) {}
    explicit VoScalarValue(std::shared_ptr<const VoValidator> validator) : VoValueType<T>(std::move(validator)) {}
    VoScalarValue(T defaultValue, std::shared_ptr<const VoValidator> validator)
        : VoValueType<T>(std::move(defaultValue), std::move(validator)) {}

    VoValueNativeType NativeType() const override { return VoScalarKind<T>::Native; }
    double AsDouble() const override {
        if constexpr (IsNumber) {
            return static_cast<double>(this->Value());
        } else {
            return VoValueType<T>::AsDouble();
        }
    }
    bool AsBool() const override {
        if constexpr (std::is_same_v<T, bool>) {
            return this->Value();
        } else {
            return VoValueType<T>::AsBool();
        }
    }
    std::optional<std::string> AsString() const override;
    // Only the empty text is empty; a null text is not.
    bool IsEmpty() const override {
        if constexpr (IsText) {
            return this->Value().has_value() && this->Value()->empty();
        } else {
            return false;
        }
    }
    std::string ToString() const override {
        // A text is its own text form; a null text reads as the empty text.
        if constexpr (IsText) {
            return this->Value().value_or(std::string());
        } else {
            return VoValueType<T>::ToString();
        }
    }
    void SetToDefault(VoValueSource source) override;
    // Final: WriteJson writes the same text without building the node, so the
    // two must not part ways in a subclass.
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) final;
    bool WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) final;
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;

    // Fluent forms for field declarations; they return the value typed.
    Self& SetMergeRule(VoMergeRule rule) noexcept {
        VoValue::SetMergeRule(rule);
        return static_cast<Self&>(*this);
    }
    Self& DisableSync() noexcept {
        VoValue::DisableSync();
        return static_cast<Self&>(*this);
    }

protected:
    T Merge(const T& currentValue, T newValue, bool& changed) override;
};

// Set only by files and code defaults: it never syncs, and a decoded layer
// always replaces it. Code that holds it cannot assign it.
template <class Writable>
class VoReadOnlyValue : public Writable {
public:
    using Writable::Writable;
    bool IsReadonly() const override { return true; }
    void SetValue(typename Writable::ValueType) = delete;
};

// Thin named classes; the template is instantiated in VoScalars.cpp.
class VoBool;
class VoInt;
class VoFloat;
class VoDouble;
class VoString;
extern template class VoScalarValue<bool, VoBool>;
extern template class VoScalarValue<int32_t, VoInt>;
extern template class VoScalarValue<float, VoFloat>;
extern template class VoScalarValue<double, VoDouble>;
extern template class VoScalarValue<std::optional<std::string>, VoString>;
