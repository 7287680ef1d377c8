#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/base/VoArgumentOutOfRangeException.h"
#include "engine/core/base/VoDateTimeExtensions.h"
#include "engine/core/base/VoTimeSpanExtensions.h"
#include "tests/support/ZoneScope.h"

TEST(VoDateTimeExtensionsTest, EpochMillisecondsRoundHalvesToEven) {
    DateTime epoch(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(VoDateTimeExtensions::ToEpochTimeMilliseconds(epoch), 0);
    EXPECT_EQ(VoDateTimeExtensions::ToEpochTimeMilliseconds(epoch.AddTicks(5000)), 0);   // .0005 s
    EXPECT_EQ(VoDateTimeExtensions::ToEpochTimeMilliseconds(epoch.AddTicks(15000)), 2);  // .0015 s
    EXPECT_EQ(VoDateTimeExtensions::ToEpochTimeMilliseconds(epoch.AddTicks(25000)), 2);
    EXPECT_EQ(VoDateTimeExtensions::ToEpochTimeMilliseconds(epoch.AddTicks(5001)), 1);
    EXPECT_EQ(VoDateTimeExtensions::ToEpochTimeMilliseconds(epoch.AddTicks(-15000)), -2);
    EXPECT_EQ(VoDateTimeExtensions::ToEpochTimeMilliseconds(DateTime(2021, 3, 7, 14, 5, 9, DateTimeKind::Utc)),
              1615125909000);
    EXPECT_EQ(VoDateTimeExtensions::ToEpochTimeMilliseconds(DateTime::MinValue()), -62135596800000);
}

TEST(VoDateTimeExtensionsTest, EpochMillisecondsTakeOtherKindsAsLocal) {
    int64_t local = 0, unspecified = 0, utc = 0;
    {
        ZoneScope zone("EST5EDT,M3.2.0,M11.1.0");
        local = VoDateTimeExtensions::ToEpochTimeMilliseconds(DateTime(2021, 7, 1, 8, 0, 0, DateTimeKind::Local));
        unspecified = VoDateTimeExtensions::ToEpochTimeMilliseconds(DateTime(2021, 7, 1, 8, 0, 0));
        utc = VoDateTimeExtensions::ToEpochTimeMilliseconds(DateTime(2021, 7, 1, 12, 0, 0, DateTimeKind::Utc));
    }
    int64_t expected = 1625140800000;  // 2021-07-01 12:00:00 UTC
    EXPECT_EQ(utc, expected);
    EXPECT_EQ(local, expected);
    EXPECT_EQ(unspecified, expected);
}

TEST(VoDateTimeExtensionsTest, FromEpochTime) {
    DateTime fromMs = VoDateTimeExtensions::FromEpochTimeMillisecondsToDate(1615125909123);
    EXPECT_EQ(fromMs, DateTime(2021, 3, 7, 14, 5, 9, 123));
    EXPECT_EQ(fromMs.Kind(), DateTimeKind::Utc);
    DateTime fromSeconds = VoDateTimeExtensions::FromEpochTimeSecondsToDate(-1);
    EXPECT_EQ(fromSeconds, DateTime(1969, 12, 31, 23, 59, 59));
    EXPECT_EQ(fromSeconds.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(VoDateTimeExtensions::FromEpochTimeMillisecondsToDate(-62135596800000), DateTime::MinValue());

    EXPECT_THROW(VoDateTimeExtensions::FromEpochTimeSecondsToDate(INT64_MAX), VoArgumentOutOfRangeException);
    EXPECT_THROW(VoDateTimeExtensions::FromEpochTimeMillisecondsToDate(-62135596800001), VoArgumentOutOfRangeException);
    EXPECT_THROW(VoDateTimeExtensions::FromEpochTimeMillisecondsToDate(INT64_MIN), VoArgumentOutOfRangeException);
}

TEST(VoDateTimeExtensionsTest, ToStringWithKind) {
    EXPECT_EQ(VoDateTimeExtensions::ToStringWithKind(DateTime(2021, 3, 7, 14, 5, 9, DateTimeKind::Utc)),
              "03/07/2021 14:05:09 (Utc)");
    EXPECT_EQ(VoDateTimeExtensions::ToStringWithKind(DateTime(5, 12, 25, 0, 0, 0, 999, DateTimeKind::Local)),
              "12/25/0005 00:00:00 (Local)");
    EXPECT_EQ(VoDateTimeExtensions::ToStringWithKind(DateTime()), "01/01/0001 00:00:00 (Unspecified)");
}

TEST(VoTimeSpanExtensionsTest, MultiplyWrapsAndTruncates) {
    EXPECT_EQ(VoTimeSpanExtensions::Multiply(TimeSpan(7), int64_t{-3}), TimeSpan(-21));
    EXPECT_EQ(VoTimeSpanExtensions::Multiply(TimeSpan::MaxValue(), int64_t{2}), TimeSpan(-2));
    EXPECT_EQ(VoTimeSpanExtensions::Multiply(TimeSpan::MinValue(), int64_t{-1}), TimeSpan::MinValue());

    EXPECT_EQ(VoTimeSpanExtensions::Multiply(TimeSpan(10), 0.55), TimeSpan(5));
    EXPECT_EQ(VoTimeSpanExtensions::Multiply(TimeSpan(10), -0.55), TimeSpan(-5));
    EXPECT_EQ(VoTimeSpanExtensions::Multiply(TimeSpan::MaxValue(), 2.0), TimeSpan::MaxValue());
    EXPECT_EQ(VoTimeSpanExtensions::Multiply(TimeSpan(-1), 1e300), TimeSpan::MinValue());
    EXPECT_EQ(VoTimeSpanExtensions::Multiply(TimeSpan(1), std::nan("")), TimeSpan(0));
}

TEST(VoTimeSpanExtensionsTest, DivideTruncatesTowardZero) {
    EXPECT_EQ(VoTimeSpanExtensions::Divide(TimeSpan(7), int64_t{2}), TimeSpan(3));
    EXPECT_EQ(VoTimeSpanExtensions::Divide(TimeSpan(-7), int64_t{2}), TimeSpan(-3));
    EXPECT_THROW(VoTimeSpanExtensions::Divide(TimeSpan(7), int64_t{0}), std::domain_error);
    EXPECT_THROW(VoTimeSpanExtensions::Divide(TimeSpan::MinValue(), int64_t{-1}), std::overflow_error);

    EXPECT_EQ(VoTimeSpanExtensions::Divide(TimeSpan(7), 2.0), TimeSpan(3));
    EXPECT_EQ(VoTimeSpanExtensions::Divide(TimeSpan(-7), 0.5), TimeSpan(-14));
    EXPECT_EQ(VoTimeSpanExtensions::Divide(TimeSpan(1), 0.0), TimeSpan::MaxValue());
    EXPECT_EQ(VoTimeSpanExtensions::Divide(TimeSpan(0), 0.0), TimeSpan(0));
}
