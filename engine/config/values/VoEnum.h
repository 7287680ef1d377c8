#pragma once
// An enum value stored in JSON as the member's number; a flags value as the
// OR of its bits ("KeepMounted" with "RetainPreloadedAssets" is 5).
//
// Decoding takes any number, member or not, cut toward zero and saturated
// to 32 bits; validation reports a number that no member has.

#include "engine/config/values/VoEnumBase.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Member numbers to list (as number items), names to keys, in unsigned order.
void VoAppendEnumNumberSet(const VoEnumDescription& description, std::vector<std::shared_ptr<VoValue>>& list,
                           std::vector<std::string>& keys);

template <class T>
class VoEnum : public VoEnumBase<T> {
public:
    // The form the type factory uses: no kind, no enum validator.
    explicit VoEnum(VoValidityChecks checks) : VoEnumBase<T>(checks) {}
    VoEnum(VoEnumType kind, VoValidityChecks checks = VoValidityChecks::Default) : VoEnumBase<T>(kind, checks) {}
    VoEnum(T defaultValue, VoEnumType kind, VoValidityChecks checks = VoValidityChecks::Default)
        : VoEnumBase<T>(defaultValue, kind, checks) {}
    explicit VoEnum(std::shared_ptr<const VoEnumValidator> validator) : VoEnumBase<T>(std::move(validator)) {}
    VoEnum(T defaultValue, std::shared_ptr<const VoEnumValidator> validator)
        : VoEnumBase<T>(defaultValue, std::move(validator)) {}

    // Appends the member numbers to list and their names to keys, in the
    // same order (by value, compared unsigned).
    void GetValidationSet(std::vector<std::shared_ptr<VoValue>>& list, std::vector<std::string>& keys) const override {
        VoAppendEnumNumberSet(this->UnderlyingEnumType(), list, keys);
    }
    // Defined in VoEnumRegistration.h, instantiated by VO_REGISTER_ENUM_VALUES.
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;
};
