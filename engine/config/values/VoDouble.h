#pragma once
// A double-precision number.

#include "engine/config/values/VoScalar.h"

class VoDouble : public VoScalarValue<double, VoDouble> {
public:
    using VoScalarValue::VoScalarValue;

    // The numeric merge decision that every number-like leaf, date-time,
    // time span and enum value shares (it is VoMergeNumbers).
    static bool Merge(double currentValue, double newValue, VoMergeRule rule, bool& changed) {
        return VoMergeNumbers(currentValue, newValue, rule, changed);
    }
};

class VoReadOnlyDouble : public VoReadOnlyValue<VoDouble> {
public:
    using VoReadOnlyValue::VoReadOnlyValue;
};
