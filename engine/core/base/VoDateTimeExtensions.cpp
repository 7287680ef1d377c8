/*
 * Converts between date-times and Unix epoch counts and formats date-times for display. Both
 * directions work through ticks relative to the epoch, and the conversions back share one
 * overflow-checked helper.
 */
#include "engine/core/base/VoDateTimeExtensions.h"

#include "engine/core/base/VoArgumentOutOfRangeException.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

double RoundHalfToEven(double value) {
    double rounded = std::round(value);
    // std::round moves halves away from zero, so exact halves are redone at half scale: 2.5 gives
    // 2 * round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
    if (std::fabs(value - std::trunc(value)) == 0.5) rounded = 2.0 * std::round(value / 2.0);
    return rounded;
}

DateTime EpochPlus(int64_t count, int64_t ticksPerUnit) {
    int64_t ticks = 0;
    // The builtins return true on overflow, which stops a wrapped count from becoming a plausible
    // but wrong date. The unit size also selects the parameter name in the exception.
    if (__builtin_mul_overflow(count, ticksPerUnit, &ticks) ||
        __builtin_add_overflow(ticks, DateTime::UnixEpochTicks, &ticks))
        throw VoArgumentOutOfRangeException(ticksPerUnit == TimeSpan::TicksPerSecond ? "s" : "ms", count);
    return DateTime(ticks, DateTimeKind::Utc);
}

}  // namespace

int64_t VoDateTimeExtensions::ToEpochTimeMilliseconds(const DateTime& date) {
    // Local and Unspecified are both stamped Local before conversion; only Utc skips it. Dates
    // before 1970 give negative results.
    DateTime utc =
        date.Kind() == DateTimeKind::Utc ? date : DateTime::SpecifyKind(date, DateTimeKind::Local).ToUniversalTime();
    double milliseconds = (utc - DateTime::UnixEpoch()).TotalMilliseconds();
    // The whole date-time range fits in 64 bits of milliseconds.
    return static_cast<int64_t>(RoundHalfToEven(milliseconds));
}

DateTime VoDateTimeExtensions::FromEpochTimeMillisecondsToDate(int64_t milliseconds) {
    return EpochPlus(milliseconds, TimeSpan::TicksPerMillisecond);
}

DateTime VoDateTimeExtensions::FromEpochTimeSecondsToDate(int64_t seconds) {
    return EpochPlus(seconds, TimeSpan::TicksPerSecond);
}

const char* VoDateTimeExtensions::KindName(DateTimeKind kind) {
    switch (kind) {
        case DateTimeKind::Utc: return "Utc";
        case DateTimeKind::Local: return "Local";
        case DateTimeKind::Unspecified: break;
    }
    return "Unspecified";
}

std::string VoDateTimeExtensions::ToStringWithKind(const DateTime& date) {
    // Even with "Unspecified" the usual text is 33 characters, and snprintf cuts anything longer
    // than the buffer.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d (%s)", date.Month(), date.Day(), date.Year(),
                  date.Hour(), date.Minute(), date.Second(), KindName(date.Kind()));
    return buffer;
}
