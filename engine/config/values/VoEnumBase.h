#pragma once
// The core of every value whose native type is a described enum: integer and
// enum-object conversions, the default for the value's kind, and the merge of
// a decoded layer, where a flags value ORs the layers together.
//
// The kind (sequential, non-sequential, flags) is chosen by whoever builds
// the value and lives in its validator; it is never read from the enum's
// declaration. A value built from checks alone has no kind.
//
// The JSON forms are VoEnum<T> (number) and VoStringBackedEnum<T> (name).
// Their JSON code is instantiated by one VO_REGISTER_ENUM_VALUES(T) line in
// the module's registration list file (see VoEnumRegistration.h), so this
// header stays free of Boost.JSON.

#include "engine/config/values/VoValidator.h"
#include "engine/config/values/VoValueType.h"
#include "engine/core/base/VoExceptions.h"
#include "engine/core/base/VoNumberConversions.h"
#include "engine/core/reflection/VoEnumDescription.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// An enum value whose enum is known only at run time: its description and
// its number. A default-constructed object is "no object".
struct VoEnumObject {
    const VoEnumDescription* Type = nullptr;
    int64_t Value = 0;

    template <VoDescribedEnum E>
    static VoEnumObject Of(E value) {
        return {&VoEnumDescriptionOf<E>(), static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value))};
    }
};

// Type-erased access to any enum value, whatever its enum.
class IVoEnum {
public:
    virtual ~IVoEnum() = default;

    virtual int32_t ValueAsInt() const = 0;
    virtual void SetValueAsInt(int32_t value) = 0;
    virtual VoEnumObject ValueAsEnum() const = 0;
    // Any enum of 32-bit signed underlying type is taken by its number;
    // another width raises VoInvalidCastException, no object
    // VoNullReferenceException, and the value stays as it was.
    virtual void SetValueAsEnum(const VoEnumObject& value) = 0;
    // The enum itself (not its integral type).
    virtual const VoEnumDescription& UnderlyingEnumType() const = 0;
    virtual bool IsFlagsEnum() const = 0;
};

// The validator of the kind over the enum's members.
std::shared_ptr<const VoEnumValidator> VoMakeEnumValidator(const VoEnumDescription& description, VoEnumType kind,
                                                           VoValidityChecks checks);
// True for an enum validator of the kind Flags.
bool VoIsFlagsValidator(const VoValidator& validator) noexcept;
// The number of an enum object, checked as IVoEnum::SetValueAsEnum says.
int32_t VoEnumObjectToInt(const VoEnumObject& object);
// The members ordered by value compared as unsigned numbers: non-negative
// values ascending, then negative ones ascending.
std::vector<const VoEnumMember*> VoEnumMembersInUnsignedOrder(const VoEnumDescription& description);

template <class T>
class VoEnumBase : public VoValueType<T>, public IVoEnum {
    static_assert(std::is_enum_v<T>, "TEnum must be an Enum");
    static_assert(std::is_same_v<std::underlying_type_t<T>, int32_t>,
                  "Enum must be an integral type of int: config enum values are signed 32-bit");
    static_assert(VoDescribedEnum<T>, "Declare the enum with VO_ENUM (or VO_NESTED_ENUM) before using it as a value");

public:
    // -- VoValue ----------------------------------------------------------
    VoValueNativeType NativeType() const override { return VoValueNativeType::Enum; }
    double AsDouble() const override { return static_cast<double>(ValueAsInt()); }
    // Never empty, so NotEmpty never fails.
    bool IsEmpty() const override { return false; }
    void SetToDefault(VoValueSource source) override {
        this->SetValueInternal(this->GetDefault(GetDefaultForType()), source);
    }
    // The member's name, or the number when no member has it.
    std::string ToString() const override { return VoEnumToText(this->Value()); }

    // -- IVoEnum ----------------------------------------------------------
    int32_t ValueAsInt() const final { return EnumToInt(this->Value()); }
    // No membership check: validation reports a number that is no member.
    void SetValueAsInt(int32_t value) final { this->SetValue(static_cast<T>(value)); }
    VoEnumObject ValueAsEnum() const final { return VoEnumObject::Of(this->Value()); }
    void SetValueAsEnum(const VoEnumObject& value) final { SetValueAsInt(VoEnumObjectToInt(value)); }
    const VoEnumDescription& UnderlyingEnumType() const final { return VoEnumDescriptionOf<T>(); }
    bool IsFlagsEnum() const final { return this->Validator()->IsFlagsEnumValidator(); }

    // Returns the value so that a record can build and set the rule in one
    // expression.
    VoEnumBase& SetMergeRule(VoMergeRule rule) noexcept {
        VoValue::SetMergeRule(rule);
        return *this;
    }

protected:
    explicit VoEnumBase(VoValidityChecks checks) : VoValueType<T>(checks) {}
    VoEnumBase(VoEnumType kind, VoValidityChecks checks)
        : VoEnumBase(VoMakeEnumValidator(VoEnumDescriptionOf<T>(), kind, checks)) {}
    VoEnumBase(T defaultValue, VoEnumType kind, VoValidityChecks checks)
        : VoEnumBase(defaultValue, VoMakeEnumValidator(VoEnumDescriptionOf<T>(), kind, checks)) {}
    // A null validator stands for the shared one of the checks Default.
    explicit VoEnumBase(std::shared_ptr<const VoEnumValidator> validator)
        : VoValueType<T>(std::shared_ptr<const VoValidator>(std::move(validator))) {}
    VoEnumBase(T defaultValue, std::shared_ptr<const VoEnumValidator> validator)
        : VoValueType<T>(defaultValue, std::shared_ptr<const VoValidator>(std::move(validator))) {}

    // The validator's lower bound as a T: the smallest member for a
    // sequential kind, 0 for the other kinds, and for a plain validator 0
    // under Positive alone, else the most negative 32-bit number.
    T GetDefaultForType() const { return static_cast<T>(VoClampToInt32(this->Validator()->MinValue())); }

    // One decoded layer: stored with the layer's source when the merge takes it.
    void MergeEnum(T newValue, VoValueSource source) {
        bool changed = false;
        T merged = this->MergeInternal(newValue, changed);
        if (changed) this->SetValueInternal(merged, source);
    }

    static int32_t EnumToInt(T value) noexcept { return static_cast<int32_t>(value); }

    T Merge(const T& currentValue, T newValue, bool& changed) override {
        const VoMergeRule rule = this->MergeRule();
        if (rule == VoMergeRule::Custom) return this->CustomMerge(currentValue, newValue, changed);
        if (IsFlagsEnum()) {
            switch (rule) {
                case VoMergeRule::Default:
                case VoMergeRule::Replace:
                case VoMergeRule::Max:
                case VoMergeRule::Min: changed = true; return newValue;
                // A layer adds bits and never clears one.
                case VoMergeRule::MergeChildren:
                    changed = true;
                    return static_cast<T>(EnumToInt(currentValue) | EnumToInt(newValue));
                default: throw std::out_of_range("Specified argument was out of the range of valid values.");
            }
        }
        return VoMergeNumbers(EnumToInt(currentValue), EnumToInt(newValue), rule, changed) ? newValue : currentValue;
    }
};
