#pragma once
// An enum value stored in JSON as the member's name, exactly as declared.
//
// Only an exact, case-sensitive member name is read back. Any other text is
// logged and replaced by the type default with the source Undefined, so the
// value counts as undefined and its record writes nothing for it. A value
// that no single member has (an unnamed number, a combination of bits) is
// written as the empty string.

#include "engine/config/values/VoEnumBase.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The number that a text names for the enum: a decimal integer (kept even
// when no member has it) or member names joined by commas, OR-ed. Blanks
// around the text and around each name are ignored. Throws
// std::invalid_argument for a blank text or a name that is no member, and
// std::overflow_error for a number outside 32 bits.
int32_t VoParseEnumText(const VoEnumDescription& description, std::string_view text);
// The line for a stored name that is no member.
void VoLogUnknownEnumName(const VoEnumDescription& description, std::string_view text);
// Member names to list as text items, in unsigned order.
void VoAppendEnumNameSet(const VoEnumDescription& description, std::vector<std::shared_ptr<VoValue>>& list);

template <class T>
class VoStringBackedEnum : public VoEnumBase<T> {
public:
    // The form the type factory uses: no kind, no enum validator.
    explicit VoStringBackedEnum(VoValidityChecks checks) : VoEnumBase<T>(checks) {}
    VoStringBackedEnum(VoEnumType kind, VoValidityChecks checks = VoValidityChecks::Default)
        : VoEnumBase<T>(kind, checks) {}
    VoStringBackedEnum(T defaultValue, VoEnumType kind, VoValidityChecks checks = VoValidityChecks::Default)
        : VoEnumBase<T>(defaultValue, kind, checks) {}
    explicit VoStringBackedEnum(std::shared_ptr<const VoEnumValidator> validator)
        : VoEnumBase<T>(std::move(validator)) {}
    VoStringBackedEnum(T defaultValue, std::shared_ptr<const VoEnumValidator> validator)
        : VoEnumBase<T>(defaultValue, std::move(validator)) {}

    // The member's name; none when no member has the value.
    std::optional<std::string> ValueAsString() const {
        const VoEnumMember* member = this->UnderlyingEnumType().FindByValue(this->ValueAsInt());
        if (member == nullptr) return std::nullopt;
        return std::string(member->Name);
    }
    // Stores what the text names (see VoParseEnumText) as a run-time
    // change; on an error the value is unchanged.
    void SetValueAsString(std::string_view text) {
        this->SetValueAsInt(VoParseEnumText(this->UnderlyingEnumType(), text));
    }

    // Appends the member names to list by value (compared unsigned); keys
    // is left alone.
    void GetValidationSet(std::vector<std::shared_ptr<VoValue>>& list, std::vector<std::string>&) const override {
        VoAppendEnumNameSet(this->UnderlyingEnumType(), list);
    }
    // Defined in VoEnumRegistration.h, instantiated by VO_REGISTER_ENUM_VALUES.
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;
};
