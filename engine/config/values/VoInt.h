#pragma once
// A signed 32-bit integer; JSON numbers are cut toward zero and saturate.

#include "engine/config/values/VoScalar.h"

class VoInt : public VoScalarValue<int32_t, VoInt> {
public:
    using VoScalarValue::VoScalarValue;
};

class VoReadonlyInt : public VoReadOnlyValue<VoInt> {
public:
    using VoReadOnlyValue::VoReadOnlyValue;
};
