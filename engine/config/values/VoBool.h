/*
 * Gives bool the shared scalar behaviour and a read-only counterpart, both with inherited
 * constructors.
 */
#pragma once
// A truth value; JSON true/false.

#include "engine/config/values/VoScalar.h"

class VoBool : public VoScalarValue<bool, VoBool> {
public:
    using VoScalarValue::VoScalarValue;
};

class VoReadOnlyBool : public VoReadOnlyValue<VoBool> {
public:
    using VoReadOnlyValue::VoReadOnlyValue;
};
