/*
 * Both functions settle finite out-of-range doubles before the plain cast, whose behaviour is
 * undefined for them.
 */
#include "engine/core/base/VoNumberConversions.h"

#include <cmath>
#include <limits>

int32_t VoClampToInt32(double value) noexcept {
    // NaN fails both comparisons below, so without this test it would reach the integer cast.
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

float VoNarrowToFloat(double value) noexcept {
    constexpr double maxFloat = std::numeric_limits<float>::max();
    if (std::isfinite(value) && std::fabs(value) > maxFloat) {
        // Round to nearest: only beyond half an ulp past the largest float
        // does the result become infinite.
        constexpr double limit = maxFloat + 0x1p103;
        // The limit is 2^128 - 2^103; a value exactly on it fails this strict test and becomes
        // infinite.
        if (std::fabs(value) < limit)
            return value > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}
