#pragma once

#include <cstdint>
#include <string>

#include "engine/core/base/DateTime.h"

// Stateless date-time helpers; safe on any thread.
class VoDateTimeExtensions {
public:
    VoDateTimeExtensions() = delete;

    // Milliseconds since 1970-01-01 00:00:00 UTC, halves rounded to even. A
    // date-time not marked Utc is taken as the device's local time.
    static int64_t ToEpochTimeMilliseconds(const DateTime& date);
    // The Unix epoch plus whole milliseconds / seconds, kind Utc. Throws
    // VoArgumentOutOfRangeException beyond the date-time range.
    static DateTime FromEpochTimeMillisecondsToDate(int64_t milliseconds);
    static DateTime FromEpochTimeSecondsToDate(int64_t seconds);
    // "MM/dd/yyyy HH:mm:ss (Kind)"
    static std::string ToStringWithKind(const DateTime& date);
    static const char* KindName(DateTimeKind kind);
};
