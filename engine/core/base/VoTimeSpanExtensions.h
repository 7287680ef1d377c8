#pragma once

#include <cstdint>

#include "engine/core/base/DateTime.h"

// Stateless time-span arithmetic; safe on any thread.
class VoTimeSpanExtensions {
public:
    VoTimeSpanExtensions() = delete;

    // ticks * factor, wrapping around in 64 bits.
    static TimeSpan Multiply(const TimeSpan& span, int64_t factor);
    // ticks * factor in double precision, truncated toward zero; results
    // beyond 64 bits clamp to the extreme spans, NaN gives zero.
    static TimeSpan Multiply(const TimeSpan& span, double factor);
    // Integer division truncated toward zero. A zero divisor throws
    // std::domain_error; the minimum span divided by -1 throws
    // std::overflow_error.
    static TimeSpan Divide(const TimeSpan& span, int64_t divisor);
    // ticks / divisor in double precision, truncated and clamped like Multiply.
    static TimeSpan Divide(const TimeSpan& span, double divisor);
};
