/*
 * Computes with spans and calendar dates held as counts of 100-nanosecond ticks, dates counting
 * from 0001-01-01. One pair of functions turns calendar fields into a day number and back, and
 * range checks or clamping come before a date is built. Conversions between UTC and local time ask
 * the C library for the device zone's offset; a local value made from UTC remembers that offset,
 * so it converts back exactly even in an hour that occurs twice. Text is read through a small
 * cursor: the Try forms give nothing on bad input, the Parse forms throw.
 */
#include "engine/core/base/DateTime.h"

#include <cmath>
#include <ctime>
#include <stdexcept>

#include "engine/core/base/VoArgumentOutOfRangeException.h"

namespace {

// The decimal text of a 128-bit intermediate, for error messages.
std::string ToText(__int128 value) {
    if (value == 0) return "0";
    const bool negative = value < 0;
    // Negating after the cast to unsigned also works for the lowest 128-bit value, which has no
    // positive counterpart.
    unsigned __int128 magnitude =
        negative ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
    std::string digits;
    for (; magnitude != 0; magnitude /= 10) digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    return negative ? "-" + digits : digits;
}

constexpr int64_t DaysTo1970 = DateTime::UnixEpochTicks / TimeSpan::TicksPerDay;
constexpr double TwoPow63 = 9223372036854775808.0;

// Rounds towards minus infinity, where the language's division rounds towards zero: -7 by 2 gives
// -4, not -3. Times before 1970 and years before 0 need this to land in the right second or era.
int64_t FloorDiv(int64_t value, int64_t divisor) {
    int64_t q = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? q - 1 : q;
}

// Days since 0001-01-01 of a proleptic Gregorian date (valid arguments only).
int64_t DaysFromCivil(int year, int month, int day) {
    // The year is taken to start in March, so the leap day comes last and shifts no other month.
    // 0001-01-01 thus belongs to year 0.
    int64_t y = year - (month <= 2 ? 1 : 0);
    int64_t era = FloorDiv(y, 400);
    int64_t yoe = y - era * 400;
    int64_t mp = (month + 9) % 12;
    // The months from March on run 31, 30, 31, 30, 31 and repeat, 153 days to five months; the
    // formula gives the days before month mp. April has mp 1, and 155 / 5 is March's 31 days.
    int64_t doy = (153 * mp + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days, and 719468 is the number of days from 0000-03-01 to
    // 1970-01-01. For 0001-01-01 doe is 306, and 306 - 719468 + 719162 gives day 0.
    return era * 146097 + doe - 719468 + DaysTo1970;
}

struct Civil {
    int year;
    int month;
    int day;
};

// The inverse of DaysFromCivil, by the same March-based years and 400-year eras.
Civil CivilFromDays(int64_t days) {
    int64_t z = days - DaysTo1970 + 719468;
    int64_t era = FloorDiv(z, 146097);
    int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: for doe 146096 it makes 145999 / 365 = 399, where 146000 would give year 400.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Back to January-based months: mp 0 to 9 are March to December, 10 and 11 are January and
    // February of the next calendar year.
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

// For sums a caller asked for: a result outside the range of dates is the caller's error, so it
// throws. The wide parameter lets the message show the true value.
int64_t CheckedTicks(__int128 ticks) {
    if (ticks < 0 || ticks > DateTime::MaxTicks) throw VoArgumentOutOfRangeException("ticks", ToText(ticks));
    return static_cast<int64_t>(ticks);
}

// For clock readings and zone conversions, where a value near either end of the range is held at
// that end instead of throwing.
int64_t ClampTicks(__int128 ticks) {
    if (ticks < 0) return 0;
    if (ticks > DateTime::MaxTicks) return DateTime::MaxTicks;
    return static_cast<int64_t>(ticks);
}

int64_t DateToTicks(int year, int month, int day) {
    if (year < 1 || year > 9999) throw VoArgumentOutOfRangeException("year", year);
    if (month < 1 || month > 12) throw VoArgumentOutOfRangeException("month", month);
    // Year and month must be checked first, as DaysInMonth throws under its own terms for a bad
    // one.
    if (day < 1 || day > DateTime::DaysInMonth(year, month)) throw VoArgumentOutOfRangeException("day", day);
    return DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay;
}

int64_t TimeToTicks(int hour, int minute, int second) {
    if (hour < 0 || hour > 23) throw VoArgumentOutOfRangeException("hour", hour);
    if (minute < 0 || minute > 59) throw VoArgumentOutOfRangeException("minute", minute);
    if (second < 0 || second > 59) throw VoArgumentOutOfRangeException("second", second);
    // 60LL carries the sum in 64 bits. The largest time, 23:59:59, is 86399 seconds; a leap second
    // (second 60) is refused above.
    return ((hour * 60LL + minute) * 60 + second) * TimeSpan::TicksPerSecond;
}

// --- Device zone -----------------------------------------------------------

struct ZoneSample {
    int64_t offsetSeconds = 0;
    bool isDst = false;
};

// Gives the zone's offset east of UTC at an instant, in seconds. A time the C library cannot
// convert counts as UTC without daylight saving.
ZoneSample SampleZone(int64_t utcSeconds) {
    time_t t = static_cast<time_t>(utcSeconds);
    tm local{};
    if (localtime_r(&t, &local) == nullptr) return {};
    // Read before timegm, which may rewrite the fields of the structure it is given.
    bool isDst = local.tm_isdst > 0;
    // timegm reads the local fields as if they were UTC, so the difference is the offset: in a
    // zone one hour ahead, instant 0 shows 01:00, which reads back as 3600.
    return {static_cast<int64_t>(timegm(&local)) - utcSeconds, isDst};
}

int64_t TicksToUnixSeconds(int64_t ticks) {
    return FloorDiv(ticks - DateTime::UnixEpochTicks, TimeSpan::TicksPerSecond);
}

// The offset that the zone applied at the given local wall-clock time.
int64_t LocalOffsetSeconds(int64_t localTicks) {
    // The wall time is put on the Unix scale as if it were UTC; it is not yet a real instant.
    int64_t wall = TicksToUnixSeconds(localTicks);
    // Offsets in force around that wall time; transitions are far more than a
    // day apart, so these cover both sides of any one.
    ZoneSample candidates[3] = {SampleZone(wall - 86400), SampleZone(wall), SampleZone(wall + 86400)};
    // An offset fits when the instant it names really has that offset; of
    // two that fit (clock set back), standard time wins.
    std::optional<ZoneSample> fitting;
    for (const ZoneSample& candidate : candidates) {
        // With the clock set back from +2 to +1 hours at 01:00 UTC, the wall time 02:30 fits
        // twice: +2 names 00:30 UTC and +1 names 01:30 UTC. The second, being standard time,
        // replaces the first.
        ZoneSample atUtc = SampleZone(wall - candidate.offsetSeconds);
        if (atUtc.offsetSeconds != candidate.offsetSeconds) continue;
        if (!fitting || (fitting->isDst && !atUtc.isDst)) fitting = atUtc;
    }
    if (fitting) return fitting->offsetSeconds;
    // Skipped wall time: take the standard offset.
    for (const ZoneSample& candidate : candidates)
        if (!candidate.isDst) return candidate.offsetSeconds;
    // Reached only when no candidate fits and all three report daylight saving.
    return candidates[0].offsetSeconds;
}

// --- Text ------------------------------------------------------------------

void AppendDigits(std::string& out, uint64_t value, int width) {
    char buffer[24];
    int length = 0;
    // Runs at least once, so that zero gives a digit.
    do {
        buffer[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = length; i < width; ++i) out += '0';
    while (length > 0) out += buffer[--length];
}

// A fixed set of ASCII spaces, so parsing does not depend on the locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// A forward-only reader over text it does not own. Failed digit reads are not rewound, so a caller
// has to give up after one; a failed Accept consumes nothing and may be followed by another try.
class Cursor {
public:
    explicit Cursor(std::string_view text) : _text(text) {}

    bool AtEnd() const { return _pos == _text.size(); }
    char Peek() const { return AtEnd() ? '\0' : _text[_pos]; }
    bool Accept(char c) {
        // The end test tells a real zero character from the one Peek gives at the end.
        if (Peek() != c || AtEnd()) return false;
        ++_pos;
        return true;
    }
    // Reads between minDigits and maxDigits decimal digits.
    bool Digits(int minDigits, int maxDigits, int64_t& value, int* count = nullptr) {
        int n = 0;
        value = 0;
        // Digits beyond maxDigits stay unread, and the caller's next expectation then fails on
        // them.
        while (n < maxDigits && !AtEnd() && Peek() >= '0' && Peek() <= '9') {
            value = value * 10 + (Peek() - '0');
            ++_pos;
            ++n;
        }
        if (count != nullptr) *count = n;
        return n >= minDigits;
    }
    bool Fixed(int digits, int64_t& value) { return Digits(digits, digits, value); }
    // Reads fraction digits as ticks: the first seven count, the rest are cut.
    bool Fraction(int64_t& ticks) {
        int count = 0;
        if (!Digits(1, 7, ticks, &count)) return false;
        // Scales a short fraction up to seven places: ".5" reads as 5 and becomes 5000000 ticks,
        // half a second.
        for (int i = count; i < 7; ++i) ticks *= 10;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++_pos;
        return true;
    }

private:
    std::string_view _text;
    size_t _pos = 0;
};

}  // namespace

// --- TimeSpan --------------------------------------------------------------

namespace {

// The parts have no ranges of their own and may differ in sign: 25 hours and -30 minutes make
// 24:30:00. Only the total is checked, in 128 bits, because the days alone can exceed 64.
TimeSpan SpanFromParts(__int128 days, __int128 hours, __int128 minutes, __int128 seconds, __int128 milliseconds) {
    __int128 ticks =
        ((((days * 24 + hours) * 60 + minutes) * 60 + seconds) * 1000 + milliseconds) * TimeSpan::TicksPerMillisecond;
    if (ticks < INT64_MIN || ticks > INT64_MAX) throw VoArgumentOutOfRangeException("ticks", ToText(ticks));
    return TimeSpan(static_cast<int64_t>(ticks));
}

TimeSpan SpanFromDouble(double value, double scale) {
    double ticks = value * scale;
    // Written as a negated test so that NaN fails it too. The upper bound is exclusive because
    // 2^63 itself does not fit, while -2^63 does.
    if (!(ticks >= -TwoPow63 && ticks < TwoPow63)) throw std::overflow_error("TimeSpan too long");
    // The cast drops any part of a tick, rounding towards zero.
    return TimeSpan(static_cast<int64_t>(ticks));
}

}  // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(SpanFromParts(0, hours, minutes, seconds, 0)) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : TimeSpan(SpanFromParts(days, hours, minutes, seconds, milliseconds)) {}

TimeSpan TimeSpan::FromDays(double value) { return SpanFromDouble(value, TicksPerDay); }
TimeSpan TimeSpan::FromHours(double value) { return SpanFromDouble(value, TicksPerHour); }
TimeSpan TimeSpan::FromMinutes(double value) { return SpanFromDouble(value, TicksPerMinute); }
TimeSpan TimeSpan::FromSeconds(double value) { return SpanFromDouble(value, TicksPerSecond); }
TimeSpan TimeSpan::FromMilliseconds(double value) { return SpanFromDouble(value, TicksPerMillisecond); }

TimeSpan TimeSpan::operator+(TimeSpan other) const {
    int64_t result = 0;
    if (__builtin_add_overflow(_ticks, other._ticks, &result)) throw std::overflow_error("TimeSpan too long");
    return TimeSpan(result);
}

TimeSpan TimeSpan::operator-(TimeSpan other) const {
    int64_t result = 0;
    if (__builtin_sub_overflow(_ticks, other._ticks, &result)) throw std::overflow_error("TimeSpan too long");
    return TimeSpan(result);
}

TimeSpan TimeSpan::operator-() const {
    if (_ticks == INT64_MIN) throw std::overflow_error("Negating the minimum TimeSpan is invalid");
    return TimeSpan(-_ticks);
}

// Throws for the minimum span, through the negation.
TimeSpan TimeSpan::Duration() const { return _ticks < 0 ? -*this : *this; }

std::string TimeSpan::ToString() const {
    // Unsigned magnitude: the minimum span has no positive counterpart.
    uint64_t magnitude = _ticks < 0 ? 0 - static_cast<uint64_t>(_ticks) : static_cast<uint64_t>(_ticks);
    uint64_t days = magnitude / TicksPerDay;
    uint64_t inDay = magnitude % TicksPerDay;
    uint64_t fraction = inDay % TicksPerSecond;
    uint64_t totalSeconds = inDay / TicksPerSecond;

    std::string out;
    if (_ticks < 0) out += '-';
    // The day part appears only when it is not zero: -90 seconds gives "-00:01:30", and a day and
    // a half gives "1.12:00:00".
    if (days != 0) {
        AppendDigits(out, days, 1);
        out += '.';
    }
    AppendDigits(out, totalSeconds / 3600, 2);
    out += ':';
    AppendDigits(out, totalSeconds / 60 % 60, 2);
    out += ':';
    AppendDigits(out, totalSeconds % 60, 2);
    // A fraction is written with all seven digits or left out.
    if (fraction != 0) {
        out += '.';
        AppendDigits(out, fraction, 7);
    }
    return out;
}

std::optional<TimeSpan> TimeSpan::TryParse(std::string_view text) {
    Cursor cursor(Trim(text));
    bool negative = cursor.Accept('-');
    int64_t first = 0;
    // What the first number means depends on what follows it: "7" is seven days, "7.12:00" seven
    // days and twelve hours, "7:30" seven hours and thirty minutes.
    if (!cursor.Digits(1, 8, first)) return std::nullopt;

    int64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
    if (cursor.AtEnd()) {
        days = first;
    } else {
        if (cursor.Accept('.')) {
            days = first;
            if (!cursor.Digits(1, 2, hours)) return std::nullopt;
        } else {
            if (first > 99) return std::nullopt;
            hours = first;
        }
        if (!cursor.Accept(':') || !cursor.Digits(1, 2, minutes)) return std::nullopt;
        if (cursor.Accept(':')) {
            if (!cursor.Digits(1, 2, seconds)) return std::nullopt;
            if (cursor.Accept('.')) {
                int count = 0;
                // At most seven digits are taken; an eighth is left over and fails the end test
                // below, whereas Cursor::Fraction would skip it.
                if (!cursor.Digits(1, 7, fraction, &count)) return std::nullopt;
                for (int i = count; i < 7; ++i) fraction *= 10;
            }
        }
        if (!cursor.AtEnd()) return std::nullopt;
    }
    // Hours stop at 23 even without a day part, so "24:00" is refused; a full day has to be
    // written as "1.00:00".
    if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;

    __int128 ticks = ((static_cast<__int128>(days) * 24 + hours) * 60 + minutes) * 60 + seconds;
    ticks = ticks * TicksPerSecond + fraction;
    // The sign is applied in 128 bits before the range test, so the text of the minimum span can
    // be read back.
    if (negative) ticks = -ticks;
    if (ticks < INT64_MIN || ticks > INT64_MAX) return std::nullopt;
    return TimeSpan(static_cast<int64_t>(ticks));
}

TimeSpan TimeSpan::Parse(std::string_view text) {
    if (auto span = TryParse(text)) return *span;
    throw std::invalid_argument("String '" + std::string(text) + "' was not recognized as a valid TimeSpan.");
}

// --- DateTime --------------------------------------------------------------

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : _ticks(CheckedTicks(ticks)), _kind(kind) {
    // An enum can hold a number that names none of its values, by a cast for example.
    if (kind != DateTimeKind::Unspecified && kind != DateTimeKind::Utc && kind != DateTimeKind::Local)
        throw VoArgumentOutOfRangeException("kind", static_cast<int64_t>(kind));
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind) : DateTime(DateToTicks(year, month, day), kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second), kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : DateTime(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second) +
                   (millisecond >= 0 && millisecond <= 999
                        ? millisecond * TimeSpan::TicksPerMillisecond
                        : throw VoArgumentOutOfRangeException("millisecond", millisecond)),
               kind) {}

DateTime DateTime::UtcNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // tv_nsec / 100 turns nanoseconds into ticks.
    __int128 ticks = static_cast<__int128>(now.tv_sec) * TimeSpan::TicksPerSecond + now.tv_nsec / 100 + UnixEpochTicks;
    return DateTime(ClampTicks(ticks), DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

bool DateTime::IsLeapYear(int year) {
    if (year < 1 || year > 9999) throw VoArgumentOutOfRangeException("year", year);
    // 2000 is a leap year by the last rule; 1900 is not, being divisible by 100 but not by 400.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) throw VoArgumentOutOfRangeException("month", month);
    // The year is looked at for February only, so for other months an out-of-range year passes
    // unnoticed here.
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

int DateTime::Year() const { return CivilFromDays(_ticks / TimeSpan::TicksPerDay).year; }
int DateTime::Month() const { return CivilFromDays(_ticks / TimeSpan::TicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(_ticks / TimeSpan::TicksPerDay).day; }

::DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<::DayOfWeek>((_ticks / TimeSpan::TicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
    int64_t days = _ticks / TimeSpan::TicksPerDay;
    // Counts from 1: the first of January differs from itself by 0 days and gives 1.
    return static_cast<int>(days - DaysFromCivil(CivilFromDays(days).year, 1, 1)) + 1;
}

// Keeps the kind. The result is built from ticks and kind alone, so an offset remembered by
// ToLocalTime is not passed on.
DateTime DateTime::Date() const { return DateTime(_ticks - _ticks % TimeSpan::TicksPerDay, _kind); }

DateTime DateTime::AddTicks(int64_t ticks) const {
    // The sum is made in 128 bits, so it cannot wrap round before the range check sees it.
    return DateTime(CheckedTicks(static_cast<__int128>(_ticks) + ticks), _kind);
}

DateTime DateTime::Subtract(TimeSpan span) const {
    return DateTime(CheckedTicks(static_cast<__int128>(_ticks) - span.Ticks()), _kind);
}

namespace {

DateTime AddScaled(const DateTime& date, double value, int64_t scale) {
    double ticks = value * static_cast<double>(scale);
    // The negated test refuses NaN as well, and the bound keeps the value within what llround can
    // return.
    if (!(std::fabs(ticks) <= static_cast<double>(DateTime::MaxTicks)))
        throw VoArgumentOutOfRangeException("value", std::to_string(value));
    // Rounds to the nearest tick, unlike the TimeSpan factories above, which cut.
    return date.AddTicks(std::llround(ticks));
}

}  // namespace

DateTime DateTime::AddMilliseconds(double value) const {
    return AddScaled(*this, value, TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddSeconds(double value) const { return AddScaled(*this, value, TimeSpan::TicksPerSecond); }
DateTime DateTime::AddMinutes(double value) const { return AddScaled(*this, value, TimeSpan::TicksPerMinute); }
DateTime DateTime::AddHours(double value) const { return AddScaled(*this, value, TimeSpan::TicksPerHour); }
DateTime DateTime::AddDays(double value) const { return AddScaled(*this, value, TimeSpan::TicksPerDay); }

DateTime DateTime::AddMonths(int months) const {
    if (months < -120000 || months > 120000) throw VoArgumentOutOfRangeException("months", months);
    Civil civil = CivilFromDays(_ticks / TimeSpan::TicksPerDay);
    // Counts months from year 0, so that carrying into the year is one division. January 2023 less
    // one month is 24276 - 1 = 24275, which splits into year 2022 and remainder 11, December.
    int64_t index = static_cast<int64_t>(civil.year) * 12 + (civil.month - 1) + months;
    int64_t year = FloorDiv(index, 12);
    int month = static_cast<int>(index - year * 12) + 1;
    if (year < 1 || year > 9999) throw VoArgumentOutOfRangeException("months", months);
    int y = static_cast<int>(year);
    // A day the target month lacks becomes its last day: 31 January 2023 plus one month is 28
    // February.
    int day = std::min(civil.day, DaysInMonth(y, month));
    return DateTime(DaysFromCivil(y, month, day) * TimeSpan::TicksPerDay + _ticks % TimeSpan::TicksPerDay, _kind);
}

DateTime DateTime::AddYears(int years) const {
    // The bound keeps the product within the 120000 months that AddMonths accepts. 29 February
    // plus one year gives 28 February.
    if (years < -10000 || years > 10000) throw VoArgumentOutOfRangeException("years", years);
    return AddMonths(years * 12);
}

DateTime DateTime::ToUniversalTime() const {
    if (_kind == DateTimeKind::Utc) return *this;
    // An unspecified kind is treated as local here. Without a remembered offset the wall time is
    // looked up, and in a repeated hour that picks standard time.
    const int64_t offset = _offsetSeconds != NoOffset ? _offsetSeconds : LocalOffsetSeconds(_ticks);
    return DateTime(ClampTicks(static_cast<__int128>(_ticks) - offset * TimeSpan::TicksPerSecond), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (_kind == DateTimeKind::Local) return *this;
    // An unspecified kind is treated as UTC here, the opposite of ToUniversalTime.
    const int64_t offset = SampleZone(TicksToUnixSeconds(_ticks)).offsetSeconds;
    const __int128 ticks = static_cast<__int128>(_ticks) + offset * TimeSpan::TicksPerSecond;
    DateTime local(ClampTicks(ticks), DateTimeKind::Local);
    // After clamping, taking the offset off would no longer give the original instant, so it is
    // not remembered.
    if (ticks == local._ticks) local._offsetSeconds = static_cast<int32_t>(offset);
    return local;
}

std::string DateTime::ToRoundTripString() const {
    Civil civil = CivilFromDays(_ticks / TimeSpan::TicksPerDay);
    std::string out;
    // 27 characters of date and time plus six for an offset such as "+02:00".
    out.reserve(33);
    AppendDigits(out, static_cast<uint64_t>(civil.year), 4);
    out += '-';
    AppendDigits(out, static_cast<uint64_t>(civil.month), 2);
    out += '-';
    AppendDigits(out, static_cast<uint64_t>(civil.day), 2);
    out += 'T';
    AppendDigits(out, static_cast<uint64_t>(Hour()), 2);
    out += ':';
    AppendDigits(out, static_cast<uint64_t>(Minute()), 2);
    out += ':';
    AppendDigits(out, static_cast<uint64_t>(Second()), 2);
    out += '.';
    AppendDigits(out, static_cast<uint64_t>(_ticks % TimeSpan::TicksPerSecond), 7);
    // The suffix carries the kind: "Z" for UTC, an offset for local, nothing for unspecified.
    // TryParseRoundTrip relies on this.
    if (_kind == DateTimeKind::Utc) {
        out += 'Z';
    } else if (_kind == DateTimeKind::Local) {
        // The text has room for whole minutes only; seconds of an offset are dropped.
        int64_t offsetMinutes = (_offsetSeconds != NoOffset ? _offsetSeconds : LocalOffsetSeconds(_ticks)) / 60;
        out += offsetMinutes < 0 ? '-' : '+';
        // The sign is already written, so the split works on the magnitude: -210 minutes gives
        // "-03:30".
        uint64_t magnitude = static_cast<uint64_t>(offsetMinutes < 0 ? -offsetMinutes : offsetMinutes);
        AppendDigits(out, magnitude / 60, 2);
        out += ':';
        AppendDigits(out, magnitude % 60, 2);
    }
    return out;
}

std::optional<DateTime> DateTime::TryParseRoundTrip(std::string_view text) {
    Cursor cursor(Trim(text));
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
    if (!cursor.Fixed(4, year) || !cursor.Accept('-') || !cursor.Fixed(2, month) || !cursor.Accept('-') ||
        !cursor.Fixed(2, day))
        return std::nullopt;
    // Year and month are tested before DaysInMonth is called, since it would throw and this method
    // reports bad text by an empty result.
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(static_cast<int>(year), static_cast<int>(month)))
        return std::nullopt;

    bool hasTime = cursor.Accept('T');
    if (hasTime) {
        if (!cursor.Fixed(2, hour) || !cursor.Accept(':') || !cursor.Fixed(2, minute)) return std::nullopt;
        // Seconds, and a fraction after them, may be left out: "2024-03-05T06:07" is accepted.
        if (cursor.Accept(':')) {
            if (!cursor.Fixed(2, second)) return std::nullopt;
            if (cursor.Accept('.') && !cursor.Fraction(fraction)) return std::nullopt;
        }
        if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    }

    int64_t ticks =
        DaysFromCivil(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)) * TimeSpan::TicksPerDay +
        ((hour * 60 + minute) * 60 + second) * TimeSpan::TicksPerSecond + fraction;

    if (cursor.AtEnd()) return DateTime(ticks, DateTimeKind::Unspecified);
    // A zone needs a time before it: "2024-03-05Z" is refused.
    if (!hasTime) return std::nullopt;
    if (cursor.Accept('Z'))
        return cursor.AtEnd() ? std::optional<DateTime>(DateTime(ticks, DateTimeKind::Utc)) : std::nullopt;

    int sign = cursor.Accept('+') ? 1 : (cursor.Accept('-') ? -1 : 0);
    int64_t offsetHours = 0, offsetMinutes = 0;
    if (sign == 0 || !cursor.Fixed(2, offsetHours)) return std::nullopt;
    // Offsets may be written "+02:00", "+0200" or "+02".
    if (cursor.Accept(':')) {
        if (!cursor.Fixed(2, offsetMinutes)) return std::nullopt;
    } else if (!cursor.AtEnd() && !cursor.Fixed(2, offsetMinutes)) {
        return std::nullopt;
    }
    if (!cursor.AtEnd() || offsetHours > 14 || offsetMinutes > 59) return std::nullopt;

    // An offset ahead of UTC is taken off: 12:00+02:00 is 10:00 UTC. The result is then given in
    // the device's zone, so its wall time can differ from the text.
    __int128 utcTicks =
        static_cast<__int128>(ticks) - sign * (offsetHours * 60 + offsetMinutes) * TimeSpan::TicksPerMinute;
    // Tested here because the constructor would throw, as for 0001-01-01T00:00+01:00, which falls
    // before the first tick.
    if (utcTicks < 0 || utcTicks > MaxTicks) return std::nullopt;
    return DateTime(static_cast<int64_t>(utcTicks), DateTimeKind::Utc).ToLocalTime();
}

DateTime DateTime::ParseRoundTrip(std::string_view text) {
    if (auto date = TryParseRoundTrip(text)) return *date;
    throw std::invalid_argument("String '" + std::string(text) + "' was not recognized as a valid DateTime.");
}
