/*
 * Pins down the calendar, arithmetic, time zone and text behaviour of DateTime and TimeSpan, both
 * of which count ticks of 100 nanoseconds. Comparing two DateTime values looks at ticks alone, so
 * tests that care about the kind check it separately. Tests whose result depends on local time
 * hold a ZoneScope for as long as they convert. Text is mostly checked in both directions, by
 * formatting a value and parsing the result back. Bad input is expected to throw, except in the
 * TryParse forms, which return an empty optional.
 */
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/base/DateTime.h"
#include "engine/core/base/VoArgumentOutOfRangeException.h"
#include "tests/support/ZoneScope.h"

namespace {

// New York's rules as a POSIX zone string, so the tests need no zone database.
constexpr const char* NewYork = "EST5EDT,M3.2.0,M11.1.0";

}  // namespace

TEST(DateTimeTest, CalendarFieldsAcrossTheRange) {
    DateTime min = DateTime::MinValue();
    EXPECT_EQ(min.Ticks(), 0);
    EXPECT_EQ(min.Year(), 1);
    EXPECT_EQ(min.Month(), 1);
    EXPECT_EQ(min.Day(), 1);
    EXPECT_EQ(min.DayOfWeek(), DayOfWeek::Monday);

    DateTime max = DateTime::MaxValue();
    // Years 1 to 9999 hold 3652059 days of 864000000000 ticks each; the last valid tick is one
    // less than that product.
    EXPECT_EQ(max.Ticks(), 3155378975999999999);
    EXPECT_EQ(max.Year(), 9999);
    EXPECT_EQ(max.Month(), 12);
    EXPECT_EQ(max.Day(), 31);
    EXPECT_EQ(max.Hour(), 23);
    EXPECT_EQ(max.Minute(), 59);
    EXPECT_EQ(max.Second(), 59);
    EXPECT_EQ(max.Millisecond(), 999);
    EXPECT_EQ(max.DayOfYear(), 365);

    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    DateTime date(2021, 3, 7, 14, 5, 9, 250, DateTimeKind::Utc);
    EXPECT_EQ(date.Year(), 2021);
    EXPECT_EQ(date.Month(), 3);
    EXPECT_EQ(date.Day(), 7);
    EXPECT_EQ(date.Hour(), 14);
    EXPECT_EQ(date.Minute(), 5);
    EXPECT_EQ(date.Second(), 9);
    EXPECT_EQ(date.Millisecond(), 250);
    EXPECT_EQ(date.DayOfWeek(), DayOfWeek::Sunday);
    // 31 days of January, 28 of February and 7 of March make 66.
    EXPECT_EQ(date.DayOfYear(), 66);
    EXPECT_EQ(date.Kind(), DateTimeKind::Utc);
    // The right side has no kind while date is Utc; they match because equality ignores kinds.
    EXPECT_EQ(date.Date(), DateTime(2021, 3, 7));
    EXPECT_EQ(date.TimeOfDay(), TimeSpan(0, 14, 5, 9, 250));
}

TEST(DateTimeTest, LeapYears) {
    // A century year is a leap year only if 400 divides it, so 2000 is one while 1900 and 2100 are
    // not.
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    EXPECT_FALSE(DateTime::IsLeapYear(2023));
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(2100, 2), 28);

    DateTime leapDay(2024, 2, 29);
    EXPECT_EQ(leapDay.DayOfYear(), 60);
    EXPECT_EQ(leapDay.AddDays(1), DateTime(2024, 3, 1));
    // 2025 has no 29 February, so the day is cut back to the last one of the month and does not
    // spill into March.
    EXPECT_EQ(leapDay.AddYears(1), DateTime(2025, 2, 28));
    EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
    EXPECT_THROW(DateTime(2023, 2, 29), VoArgumentOutOfRangeException);
}

TEST(DateTimeTest, ConstructionOutOfRangeThrows) {
    EXPECT_THROW(DateTime(0, 1, 1), VoArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(10000, 1, 1), VoArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2020, 13, 1), VoArgumentOutOfRangeException);
    // The day is checked against the length of its own month, so 31 fails for April though it is
    // fine for May.
    EXPECT_THROW(DateTime(2020, 4, 31), VoArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2020, 1, 1, 24, 0, 0), VoArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2020, 1, 1, 0, 60, 0), VoArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2020, 1, 1, 0, 0, 0, 1000), VoArgumentOutOfRangeException);
    // The int64_t type picks the constructor that takes ticks. Ticks run from 0 to MaxTicks
    // inclusive, and both neighbours of that range are tried.
    EXPECT_THROW(DateTime(int64_t{-1}), VoArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), VoArgumentOutOfRangeException);
}

TEST(DateTimeTest, ArithmeticAndComparison) {
    DateTime start(2020, 1, 31, 12, 0, 0, DateTimeKind::Utc);
    // The day is limited to the target month: 31 January goes to 29 February in a leap year, and
    // two months back to 30 November. The time of day and the kind are kept.
    EXPECT_EQ(start.AddMonths(1), DateTime(2020, 2, 29, 12, 0, 0));
    EXPECT_EQ(start.AddMonths(-2), DateTime(2019, 11, 30, 12, 0, 0));
    EXPECT_EQ(start.AddMonths(1).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(start.AddHours(12), DateTime(2020, 2, 1));
    // A second has 10000000 ticks, so half a second is 5000000. Below, -1.5 ms gives -15000, which
    // shows that the fraction is not rounded to whole milliseconds.
    EXPECT_EQ(start.AddSeconds(0.5).Ticks() - start.Ticks(), 5000000);
    EXPECT_EQ(start.AddMilliseconds(-1.5).Ticks() - start.Ticks(), -15000);
    EXPECT_EQ(start.AddTicks(7).Ticks(), start.Ticks() + 7);

    // The four arguments are days, hours, minutes and seconds.
    DateTime later = start + TimeSpan(1, 2, 3, 4);
    EXPECT_EQ(later - start, TimeSpan(1, 2, 3, 4));
    EXPECT_EQ(later - TimeSpan(1, 2, 3, 4), start);
    EXPECT_LT(start, later);
    // Kinds play no part in comparing.
    EXPECT_EQ(start, DateTime::SpecifyKind(start, DateTimeKind::Local));

    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), VoArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue().AddSeconds(-1), VoArgumentOutOfRangeException);
    // This number does not fit a 64-bit integer, and converting such a double is undefined in C++.
    // The range therefore has to be checked before the conversion.
    EXPECT_THROW(start.AddDays(1e300), VoArgumentOutOfRangeException);
    // 2020 plus 8000 is 10020, past the last year.
    EXPECT_THROW(start.AddYears(8000), VoArgumentOutOfRangeException);
}

TEST(DateTimeTest, NowCarriesItsKind) {
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
}

TEST(DateTimeTest, LocalConversionsFollowTheZoneRulesOfThatTime) {
    // The zone must be in place before the first conversion. POSIX strings count hours west of
    // Greenwich as positive, so EST5 means UTC-5.
    ZoneScope zone(NewYork);
    // Winter: UTC-5, summer: UTC-4.
    DateTime winterUtc(2021, 1, 15, 12, 0, 0, DateTimeKind::Utc);
    DateTime winterLocal = winterUtc.ToLocalTime();
    EXPECT_EQ(winterLocal.Kind(), DateTimeKind::Local);
    EXPECT_EQ(winterLocal, DateTime(2021, 1, 15, 7, 0, 0));
    EXPECT_EQ(winterLocal.ToUniversalTime(), winterUtc);
    EXPECT_EQ(winterLocal.ToUniversalTime().Kind(), DateTimeKind::Utc);

    DateTime summerLocal(2021, 7, 15, 8, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(summerLocal.ToUniversalTime(), DateTime(2021, 7, 15, 12, 0, 0));
    // Unspecified counts as local going to UTC and as UTC going to local.
    EXPECT_EQ(DateTime(2021, 7, 15, 8, 0, 0).ToUniversalTime(), DateTime(2021, 7, 15, 12, 0, 0));
    EXPECT_EQ(DateTime(2021, 7, 15, 12, 0, 0).ToLocalTime(), summerLocal);

    // Clocks go forward at 2021-03-14 07:00 UTC (02:00 local becomes 03:00).
    EXPECT_EQ(DateTime(2021, 3, 14, 6, 59, 59, DateTimeKind::Utc).ToLocalTime(), DateTime(2021, 3, 14, 1, 59, 59));
    // One second after the case above, the local clock jumps from 01:59:59 to 03:00:00.
    EXPECT_EQ(DateTime(2021, 3, 14, 7, 0, 0, DateTimeKind::Utc).ToLocalTime(), DateTime(2021, 3, 14, 3, 0, 0));
    EXPECT_EQ(DateTime(2021, 3, 14, 1, 59, 59, DateTimeKind::Local).ToUniversalTime(),
              DateTime(2021, 3, 14, 6, 59, 59));
    EXPECT_EQ(DateTime(2021, 3, 14, 3, 0, 0, DateTimeKind::Local).ToUniversalTime(), DateTime(2021, 3, 14, 7, 0, 0));
    // 02:30 never happened locally: the standard offset applies.
    EXPECT_EQ(DateTime(2021, 3, 14, 2, 30, 0, DateTimeKind::Local).ToUniversalTime(), DateTime(2021, 3, 14, 7, 30, 0));

    // Clocks go back at 2021-11-07 06:00 UTC: 01:30 local happens twice and
    // is taken as standard time.
    EXPECT_EQ(DateTime(2021, 11, 7, 5, 30, 0, DateTimeKind::Utc).ToLocalTime(), DateTime(2021, 11, 7, 1, 30, 0));
    EXPECT_EQ(DateTime(2021, 11, 7, 6, 30, 0, DateTimeKind::Utc).ToLocalTime(), DateTime(2021, 11, 7, 1, 30, 0));
    // Built from calendar fields, this value says nothing about which 01:30 is meant, so the
    // standard offset of five hours gives 06:30 UTC.
    EXPECT_EQ(DateTime(2021, 11, 7, 1, 30, 0, DateTimeKind::Local).ToUniversalTime(), DateTime(2021, 11, 7, 6, 30, 0));
    // A local time made from an instant goes back to that instant, in the
    // repeated hour too, and so does text with an offset read back.
    for (int hour : {5, 6}) {
        SCOPED_TRACE(hour);
        // 05:30 UTC falls in daylight time and 06:30 UTC in standard time, yet both read 01:30
        // locally. Ticks and kind are then equal, so the converted value has to remember which of
        // the two it is, and the offset in its text has to show it.
        const DateTime instant(2021, 11, 7, hour, 30, 0, DateTimeKind::Utc);
        const DateTime local = instant.ToLocalTime();
        EXPECT_EQ(local.ToUniversalTime(), instant);
        const std::string text = local.ToRoundTripString();
        EXPECT_EQ(text, hour == 5 ? "2021-11-07T01:30:00.0000000-04:00" : "2021-11-07T01:30:00.0000000-05:00");
        EXPECT_EQ(DateTime::ParseRoundTrip(text).ToUniversalTime(), instant);
    }
    // Moved, it is a wall time again.
    EXPECT_EQ(DateTime(2021, 11, 7, 5, 0, 0, DateTimeKind::Utc).ToLocalTime().AddMinutes(30).ToUniversalTime(),
              DateTime(2021, 11, 7, 6, 30, 0));
}

TEST(DateTimeTest, LocalConversionsClampAtTheRangeEnds) {
    // This zone is UTC+9. Going to UTC from the minimum would land nine hours before tick 0, and
    // going to local from the maximum nine hours past the end; both stay at the limit and do not
    // throw.
    ZoneScope zone("JST-9");
    EXPECT_EQ(DateTime::MinValue().ToUniversalTime(), DateTime::MinValue());
    EXPECT_EQ(DateTime::SpecifyKind(DateTime::MaxValue(), DateTimeKind::Utc).ToLocalTime(), DateTime::MaxValue());
}

TEST(DateTimeTest, RoundTripTextByKind) {
    // Utc ends in Z, Unspecified has no suffix, and Local carries its offset. The fraction has
    // seven digits, one for each decimal place down to a single tick.
    EXPECT_EQ(DateTime(2019, 3, 4, 5, 6, 7, DateTimeKind::Utc).ToRoundTripString(), "2019-03-04T05:06:07.0000000Z");
    EXPECT_EQ(DateTime(2019, 3, 4, 5, 6, 7).AddTicks(1234567).ToRoundTripString(), "2019-03-04T05:06:07.1234567");
    EXPECT_EQ(DateTime::MinValue().ToRoundTripString(), "0001-01-01T00:00:00.0000000");
    EXPECT_EQ(DateTime::MaxValue().ToRoundTripString(), "9999-12-31T23:59:59.9999999");

    // Only Local text depends on the zone, so the scope starts here. March 4 comes before the
    // clock change and gives -05:00; July gives -04:00.
    ZoneScope zone(NewYork);
    EXPECT_EQ(DateTime(2019, 3, 4, 5, 6, 7, DateTimeKind::Local).ToRoundTripString(),
              "2019-03-04T05:06:07.0000000-05:00");
    EXPECT_EQ(DateTime(2019, 7, 4, 5, 6, 7, DateTimeKind::Local).ToRoundTripString(),
              "2019-07-04T05:06:07.0000000-04:00");
    {
        ZoneScope india("IST-5:30");
        EXPECT_EQ(DateTime(2019, 3, 4, 5, 6, 7, DateTimeKind::Local).ToRoundTripString(),
                  "2019-03-04T05:06:07.0000000+05:30");
    }

    for (DateTimeKind kind : {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local}) {
        // The added ticks fill all seven fraction digits, so a lost digit would show up in the
        // tick comparison.
        DateTime original = DateTime(2023, 10, 29, 23, 59, 58, kind).AddTicks(9876543);
        DateTime parsed = DateTime::ParseRoundTrip(original.ToRoundTripString());
        EXPECT_EQ(parsed.Ticks(), original.Ticks());
        EXPECT_EQ(parsed.Kind(), kind);
    }
}

// The expected value carries a kind as well as a time, because the suffix of the text decides the
// kind of the result.
struct ParseCase {
    const char* text;
    DateTime expected;
};

class DateTimeParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(DateTimeParseTest, ParsesIsoVariants) {
    // Offsets become local time; parse under UTC so the results read plainly.
    ZoneScope zone("UTC");
    const ParseCase& c = GetParam();
    std::optional<DateTime> parsed = DateTime::TryParseRoundTrip(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    // Ticks and kind are compared one by one, since comparing the DateTime values would let a
    // wrong kind pass.
    EXPECT_EQ(parsed->Ticks(), c.expected.Ticks()) << c.text;
    EXPECT_EQ(parsed->Kind(), c.expected.Kind()) << c.text;
}

// The offset is subtracted to reach UTC: 05:06:07+02:00 becomes 03:06:07, -0130 becomes 06:36:07,
// and 01:06:07+03 lands on the day before at 22:06:07. Fraction digits after the seventh are
// dropped, not rounded: .123456789 gives 1234567 ticks, where rounding would give 1234568.
INSTANTIATE_TEST_SUITE_P(
    Variants, DateTimeParseTest,
    testing::Values(ParseCase{"2019-03-04T05:06:07.0000000Z", DateTime(2019, 3, 4, 5, 6, 7, DateTimeKind::Utc)},
                    ParseCase{"2019-03-04T05:06:07Z", DateTime(2019, 3, 4, 5, 6, 7, DateTimeKind::Utc)},
                    ParseCase{"2019-03-04T05:06:07.5Z", DateTime(2019, 3, 4, 5, 6, 7, 500, DateTimeKind::Utc)},
                    ParseCase{"2019-03-04T05:06:07.123Z", DateTime(2019, 3, 4, 5, 6, 7, 123, DateTimeKind::Utc)},
                    ParseCase{"2019-03-04T05:06:07.123456789Z",
                              DateTime(2019, 3, 4, 5, 6, 7, DateTimeKind::Utc).AddTicks(1234567)},
                    ParseCase{"2019-03-04T05:06Z", DateTime(2019, 3, 4, 5, 6, 0, DateTimeKind::Utc)},
                    ParseCase{"2019-03-04T05:06:07", DateTime(2019, 3, 4, 5, 6, 7)},
                    ParseCase{"2019-03-04", DateTime(2019, 3, 4)},
                    ParseCase{"  2019-03-04T05:06:07Z ", DateTime(2019, 3, 4, 5, 6, 7, DateTimeKind::Utc)},
                    ParseCase{"2019-03-04T05:06:07+02:00", DateTime(2019, 3, 4, 3, 6, 7, DateTimeKind::Local)},
                    ParseCase{"2019-03-04T05:06:07-0130", DateTime(2019, 3, 4, 6, 36, 7, DateTimeKind::Local)},
                    ParseCase{"2019-03-04T01:06:07+03", DateTime(2019, 3, 3, 22, 6, 7, DateTimeKind::Local)}));

TEST(DateTimeTest, RejectsMalformedText) {
    // Some of these look almost right. A date alone takes no Z, a decimal point needs a digit
    // after it, and an offset of 15 hours is too large. Midnight of 0001-01-01 at +01:00 is well
    // formed but falls an hour before the first tick.
    for (const char* text :
         {"", "abc", "2019-3-4", "2019-02-30T00:00:00Z", "2019-03-04T24:00:00Z", "2019-03-04T05:06:07ZZ",
          "2019-03-04T05:06:07+15:00", "2019-03-04T05:06:07.Z", "2019-03-04Z", "0000-01-01T00:00:00Z",
          "0001-01-01T00:00:00+01:00", "2019-03-04T05:06:07 x"}) {
        EXPECT_FALSE(DateTime::TryParseRoundTrip(text).has_value()) << text;
    }
    EXPECT_THROW(DateTime::ParseRoundTrip("nope"), std::invalid_argument);
}

TEST(TimeSpanTest, ComponentsAndTotals) {
    // With five arguments the order is days, hours, minutes, seconds, milliseconds. The total
    // below is 86400 + 7200 + 180 + 4 + 0.005 = 93784.005 seconds.
    TimeSpan span(1, 2, 3, 4, 5);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 2);
    EXPECT_EQ(span.Minutes(), 3);
    EXPECT_EQ(span.Seconds(), 4);
    EXPECT_EQ(span.Milliseconds(), 5);
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), 93784.005);
    EXPECT_DOUBLE_EQ(TimeSpan(0, 0, 90).TotalMinutes(), 1.5);

    // Each part of a negative span carries the sign, so the parts still add up to the whole.
    TimeSpan negative = -span;
    EXPECT_EQ(negative.Days(), -1);
    EXPECT_EQ(negative.Hours(), -2);
    EXPECT_EQ(negative.Milliseconds(), -5);
    EXPECT_EQ(negative.Duration(), span);

    EXPECT_EQ(TimeSpan::FromSeconds(1.5).Ticks(), 15000000);
    // 0.00015 ms is 1.5 ticks, and the half tick is cut off, not rounded up.
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.00015).Ticks(), 1);
    EXPECT_EQ(TimeSpan::FromMinutes(-0.5), TimeSpan(0, 0, -30));
    EXPECT_EQ(TimeSpan::FromDays(1), TimeSpan(24, 0, 0));
    EXPECT_THROW(TimeSpan::FromDays(1e20), std::overflow_error);
    // NaN fails ordinary range comparisons, so it needs to be caught explicitly to end in the same
    // error.
    EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), std::overflow_error);
    EXPECT_THROW(TimeSpan::MaxValue() + TimeSpan(1), std::overflow_error);
    // The smallest 64-bit number has no positive counterpart, so negating it must throw and not
    // wrap around.
    EXPECT_THROW(-TimeSpan::MinValue(), std::overflow_error);
    // The constructor reports too large a span as an argument out of range, while the From
    // functions and the operators report an overflow.
    EXPECT_THROW(TimeSpan(106751992, 0, 0, 0), VoArgumentOutOfRangeException);
}

TEST(TimeSpanTest, StandardText) {
    struct Case {
        TimeSpan span;
        const char* text;
    };
    // Days and the fraction are written only when they are not zero, and the fraction then has
    // seven digits. MinValue is one tick larger in size than MaxValue, so a parser that builds the
    // positive number first and negates it afterwards would overflow on the last row.
    const Case cases[] = {
        {TimeSpan(), "00:00:00"},
        {TimeSpan(1, 2, 3, 4), "1.02:03:04"},
        {TimeSpan::FromSeconds(30.5), "00:00:30.5000000"},
        {TimeSpan(1), "00:00:00.0000001"},
        {-TimeSpan(1, 2, 3, 4), "-1.02:03:04"},
        {TimeSpan::MaxValue(), "10675199.02:48:05.4775807"},
        {TimeSpan::MinValue(), "-10675199.02:48:05.4775808"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.span.ToString(), c.text);
        std::optional<TimeSpan> parsed = TimeSpan::TryParse(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.span) << c.text;
    }
}

TEST(TimeSpanTest, ParsesStandardVariants) {
    // A lone number means days, two parts with a colon mean hours and minutes, and a dot before
    // the first colon separates days from hours. A leading minus applies to the whole span.
    EXPECT_EQ(TimeSpan::Parse("3"), TimeSpan(3, 0, 0, 0));
    EXPECT_EQ(TimeSpan::Parse("-3"), TimeSpan(-3, 0, 0, 0));
    EXPECT_EQ(TimeSpan::Parse("1:02"), TimeSpan(1, 2, 0));
    EXPECT_EQ(TimeSpan::Parse("  01:02:03.25  "), TimeSpan(0, 1, 2, 3, 250));
    EXPECT_EQ(TimeSpan::Parse("2.1:2"), TimeSpan(2, 1, 2, 0));
    EXPECT_EQ(TimeSpan::Parse("-00:00:01"), TimeSpan(0, 0, -1));

    // Hours stop at 23 and days need a dot, so "24:00" and "1:2:3:4" both fail. An eighth fraction
    // digit is refused here, though DateTime accepts extra digits. "10675199.23:59:59" has a valid
    // day count, but the largest span ends at 02:48:05 on that day.
    for (const char* text : {"", "abc", "1.", "24:00", "00:60", "00:00:60", "1:2:3:4", "00:00:00.12345678", "10675200",
                             "10675199.23:59:59", "1 2", "--1", "+1", "00:00:00."}) {
        EXPECT_FALSE(TimeSpan::TryParse(text).has_value()) << text;
    }
    EXPECT_THROW(TimeSpan::Parse("abc"), std::invalid_argument);
}
