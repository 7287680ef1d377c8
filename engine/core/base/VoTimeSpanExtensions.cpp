/*
 * Tick arithmetic in two flavours: the integer overloads stay in 64 bits and wrap or throw at the
 * limits, while the floating-point ones share one clamping conversion back to ticks.
 */
#include "engine/core/base/VoTimeSpanExtensions.h"

#include <cmath>
#include <stdexcept>

namespace {

int64_t TruncateClamped(double ticks) {
    constexpr double TwoPow63 = 9223372036854775808.0;
    if (std::isnan(ticks)) return 0;
    // Casting a double outside the 64-bit range is undefined. INT64_MAX is 2^63 - 1, so 2^63
    // itself must already clamp.
    if (ticks >= TwoPow63) return INT64_MAX;
    if (ticks <= -TwoPow63) return INT64_MIN;
    return static_cast<int64_t>(ticks);
}

}  // namespace

TimeSpan VoTimeSpanExtensions::Multiply(const TimeSpan& span, int64_t factor) {
    // Unsigned arithmetic wraps without undefined behaviour.
    uint64_t product = static_cast<uint64_t>(span.Ticks()) * static_cast<uint64_t>(factor);
    return TimeSpan(static_cast<int64_t>(product));
}

TimeSpan VoTimeSpanExtensions::Multiply(const TimeSpan& span, double factor) {
    return TimeSpan(TruncateClamped(static_cast<double>(span.Ticks()) * factor));
}

TimeSpan VoTimeSpanExtensions::Divide(const TimeSpan& span, int64_t divisor) {
    if (divisor == 0) throw std::domain_error("Attempted to divide by zero.");
    if (divisor == -1 && span.Ticks() == INT64_MIN) throw std::overflow_error("TimeSpan division overflow");
    return TimeSpan(span.Ticks() / divisor);
}

TimeSpan VoTimeSpanExtensions::Divide(const TimeSpan& span, double divisor) {
    // A zero divisor does not throw here: 5 ticks / 0.0 is infinity and clamps to INT64_MAX, 0 /
    // 0.0 is NaN and gives zero.
    return TimeSpan(TruncateClamped(static_cast<double>(span.Ticks()) / divisor));
}
