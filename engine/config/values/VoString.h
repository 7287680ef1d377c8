#pragma once
// A text that may be null (distinct from the empty text); JSON strings, and
// JSON null for a null text.

#include "engine/config/values/VoScalar.h"

#include <optional>
#include <string>

class VoString : public VoScalarValue<std::optional<std::string>, VoString> {
public:
    using Text = std::optional<std::string>;
    using VoScalarValue::VoScalarValue;

    VoString(const char* defaultValue, VoValidityChecks checks = VoValidityChecks::Default)
        : VoString(defaultValue != nullptr ? Text(defaultValue) : Text(), checks) {}
};

class VoReadOnlyString : public VoReadOnlyValue<VoString> {
public:
    using VoReadOnlyValue::VoReadOnlyValue;
};
