#pragma once
// A single-precision number; JSON numbers round to the nearest float.

#include "engine/config/values/VoScalar.h"

class VoFloat : public VoScalarValue<float, VoFloat> {
public:
    using VoScalarValue::VoScalarValue;
};

class VoReadOnlyFloat : public VoReadOnlyValue<VoFloat> {
public:
    using VoReadOnlyValue::VoReadOnlyValue;
};
