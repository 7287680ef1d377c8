#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Tick-based time values: a tick is 100 ns, day 0 is 0001-01-01 (proleptic
// Gregorian calendar). The device zone is the process's TZ, read through libc.

enum class DateTimeKind {
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};

enum class DayOfWeek {
    Sunday = 0,
    Monday = 1,
    Tuesday = 2,
    Wednesday = 3,
    Thursday = 4,
    Friday = 5,
    Saturday = 6,
};

// A signed count of ticks.
class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10000;
    static constexpr int64_t TicksPerSecond = TicksPerMillisecond * 1000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : _ticks(ticks) {}
    // Component constructors throw VoArgumentOutOfRangeException when the total does not fit.
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    static constexpr TimeSpan Zero() { return TimeSpan(0); }
    static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }

    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
    // Full tick precision, truncated toward zero; NaN or out of range throws
    // std::overflow_error.
    static TimeSpan FromDays(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMilliseconds(double value);

    constexpr int64_t Ticks() const { return _ticks; }
    // Components carry the span's sign.
    int Days() const { return static_cast<int>(_ticks / TicksPerDay); }
    int Hours() const { return static_cast<int>(_ticks / TicksPerHour % 24); }
    int Minutes() const { return static_cast<int>(_ticks / TicksPerMinute % 60); }
    int Seconds() const { return static_cast<int>(_ticks / TicksPerSecond % 60); }
    int Milliseconds() const { return static_cast<int>(_ticks / TicksPerMillisecond % 1000); }

    double TotalDays() const { return static_cast<double>(_ticks) / TicksPerDay; }
    double TotalHours() const { return static_cast<double>(_ticks) / TicksPerHour; }
    double TotalMinutes() const { return static_cast<double>(_ticks) / TicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(_ticks) / TicksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(_ticks) / TicksPerMillisecond; }

    // Arithmetic throws std::overflow_error instead of wrapping.
    TimeSpan operator+(TimeSpan other) const;
    TimeSpan operator-(TimeSpan other) const;
    TimeSpan operator-() const;
    TimeSpan Duration() const;

    constexpr auto operator<=>(const TimeSpan&) const = default;

    // "[-][d.]hh:mm:ss[.fffffff]"
    std::string ToString() const;
    // "[ws][-]{ d | [d.]h[h]:mm[:ss[.f..f]] }[ws]" with up to seven fraction digits.
    static std::optional<TimeSpan> TryParse(std::string_view text);
    // Throws std::invalid_argument for text TryParse refuses.
    static TimeSpan Parse(std::string_view text);

private:
    int64_t _ticks = 0;
};

class DateTime {
public:
    static constexpr int64_t MaxTicks = 3155378975999999999;       // 9999-12-31 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621355968000000000;  // 1970-01-01

    constexpr DateTime() = default;
    // Out-of-range arguments throw VoArgumentOutOfRangeException.
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    static DateTime UnixEpoch() { return DateTime(UnixEpochTicks, DateTimeKind::Utc); }
    static DateTime Now();
    static DateTime UtcNow();
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value._ticks, kind); }

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    int64_t Ticks() const { return _ticks; }
    DateTimeKind Kind() const { return _kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(_ticks / TimeSpan::TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(_ticks / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(_ticks / TimeSpan::TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(_ticks / TimeSpan::TicksPerMillisecond % 1000); }
    ::DayOfWeek DayOfWeek() const;
    int DayOfYear() const;
    DateTime Date() const;
    TimeSpan TimeOfDay() const { return TimeSpan(_ticks % TimeSpan::TicksPerDay); }

    // A result outside MinValue..MaxValue throws VoArgumentOutOfRangeException. The double
    // forms round to the nearest tick.
    DateTime AddTicks(int64_t ticks) const;
    DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
    DateTime Subtract(TimeSpan span) const;
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    // Clamps the day to the target month's length.
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    // Unspecified counts as local for ToUniversalTime and as UTC for
    // ToLocalTime. Results are clamped to MinValue..MaxValue. A local time
    // that occurs twice (clock set back) or never (clock set forward) is
    // taken with the zone's standard offset.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    // Kinds are ignored when comparing and subtracting.
    bool operator==(const DateTime& other) const { return _ticks == other._ticks; }
    std::strong_ordering operator<=>(const DateTime& other) const { return _ticks <=> other._ticks; }
    TimeSpan operator-(const DateTime& other) const { return TimeSpan(_ticks - other._ticks); }
    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return Subtract(span); }

    // Round-trip text "yyyy-MM-ddTHH:mm:ss.fffffff" followed by "Z" for UTC,
    // the zone offset "+hh:mm"/"-hh:mm" for local, nothing for unspecified.
    std::string ToRoundTripString() const;
    // Reads the round-trip text and the common ISO 8601 variants: date alone,
    // minutes without seconds, zero to seven fraction digits (more are cut),
    // "Z" or an offset "+hh:mm", "+hhmm", "+hh". "Z" gives UTC, an offset the
    // equivalent local time, no zone an unspecified time.
    static std::optional<DateTime> TryParseRoundTrip(std::string_view text);
    // Throws std::invalid_argument for text TryParseRoundTrip refuses.
    static DateTime ParseRoundTrip(std::string_view text);

private:
    static constexpr int32_t NoOffset = INT32_MIN;

    int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
    // The zone offset of the instant a local time was made from, so that a
    // wall time of the hour a clock set back repeats goes back to the same
    // instant. Any other local time is resolved by the zone's rules.
    int32_t _offsetSeconds = NoOffset;
};
