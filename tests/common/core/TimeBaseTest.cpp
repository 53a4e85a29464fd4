/*
 * Covers conversion between SYSTEMTIME fields and millisecond and second counts from 1970, plus
 * the weekday and month helpers. It also covers UTC-to-local conversion and the offset lookup. The
 * parameterised tests run under both kZoneEast and kZoneWestDst to show the counts do not depend
 * on the machine's zone. The TimeZone tests set a zone for each case instead.
 */
#include "support/ScopedTimeZone.h"
#include "common/core/TimeBase.h"

#include "support/SystemTimes.h"

#include <gtest/gtest.h>

namespace {


// The count is the same whatever zone the PC is in: run every case in both zones.
class TimeBase : public ::testing::TestWithParam<const char*> {
protected:
    // Built with the fixture, so the zone holds for the whole test body and is undone with it.
    ScopedTimeZone zone{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Zones, TimeBase, ::testing::Values(kZoneEast, kZoneWestDst));

TEST_P(TimeBase, CalendarAndCountAgree)
{
    const struct {
        SYSTEMTIME st;
        int64_t ms;
        int weekday;
    } cases[] = {
        {St(1970, 1, 1), 0, 4},
        {St(2014, 1, 1, 0, 0, 0, 500), 1388534400500LL, 3},
        {St(2014, 3, 5, 14, 7, 9, 250), 1394028429250LL, 3},
        {St(2000, 2, 29, 23, 59, 59, 999), 951868799999LL, 2},
        {St(2016, 3, 13, 2, 30), 1457836200000LL, 0}, // inside New York's spring gap: no shift
        {St(3000, 12, 31, 23, 59, 59, 999), 32535215999999LL, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        // A wrong wDayOfWeek must not change the count: the weekday is ignored on input and
        // recomputed on output.
        SYSTEMTIME withWrongWeekday = c.st;
        withWrongWeekday.wDayOfWeek = 6;
        EXPECT_EQ(SystemTimeToMs(withWrongWeekday), c.ms);
        // SystemTimeToTime is the millisecond count divided by 1000, so the 500 ms of the second
        // case are dropped.
        EXPECT_EQ(SystemTimeToTime(c.st), c.ms / 1000);
        SYSTEMTIME back = c.st;
        back.wDayOfWeek = uint16_t(c.weekday);
        EXPECT_EQ(MsToSystemTime(c.ms), back);
    }
}

TEST_P(TimeBase, OutOfRangeFieldsAreNormalised)
{
    // Fields past their range carry into the next field. 32 January is 1 February, and 24:60:60
    // adds a day, an hour and a minute.
    EXPECT_EQ(SystemTimeToTime(St(2014, 1, 32)), SystemTimeToTime(St(2014, 2, 1)));
    EXPECT_EQ(SystemTimeToTime(St(2014, 13, 1)), SystemTimeToTime(St(2015, 1, 1)));
    EXPECT_EQ(SystemTimeToTime(St(2014, 3, 1, 24, 60, 60)), SystemTimeToTime(St(2014, 3, 2, 1, 1, 0)));
}

TEST_P(TimeBase, ValuesOutsideTheTimeBaseHaveNoCount)
{
    // Only 1970 through 3000 have counts: year 0, the last second of 1969 and anything later than
    // 3000 give no value.
    const SYSTEMTIME outside[] = {St(0, 0, 0), St(1969, 12, 31, 23, 59, 59), St(3001, 1, 1), St(65535, 12, 31)};
    for (const SYSTEMTIME& st : outside) {
        SCOPED_TRACE(st.wYear);
        EXPECT_FALSE(SystemTimeToMs(st).has_value());
        EXPECT_FALSE(SystemTimeToTime(st).has_value());
    }
    EXPECT_EQ(SystemTimeToMs(St(1970, 1, 1)), 0);
}

TEST_P(TimeBase, CountsBefore1970RoundDown)
{
    // Negative counts fall to the earlier time: -1 ms is the last millisecond of 1969, weekday 3.
    EXPECT_EQ(MsToSystemTime(-1), St(1969, 12, 31, 23, 59, 59, 999, 3));
    EXPECT_EQ(MsToSystemTime(-86400000), St(1969, 12, 31, 0, 0, 0, 0, 3));
}

TEST_P(TimeBase, WeekdayFormulaMatchesTheCalendar)
{
    // Steps of 13 days touch every weekday and day of the month. Days within the first 13 of a
    // month also check the month's first weekday, stepping back wDay-1 days mod 7; the +7 keeps
    // that non-negative.
    for (int64_t day = 0; day < 60000; day += 13) { // 1970 .. 2134
        const SYSTEMTIME st = MsToSystemTime(day * 86400000);
        ASSERT_EQ(DayOfWeekFromDate(st.wMonth, st.wYear, st.wDay), st.wDayOfWeek) << st.wYear << '-' << st.wMonth;
        if (st.wDay <= 13) {
            ASSERT_EQ(GetFirstWeekdayOfMonth(st.wYear, st.wMonth), (st.wDayOfWeek - (st.wDay - 1) % 7 + 7) % 7);
        }
    }
    EXPECT_EQ(GetFirstWeekdayOfMonth(1900, 1), 1);
    // Months outside 1-12 wrap into the neighbouring year here, whereas GetDaysInMonth gives 30
    // for them.
    EXPECT_EQ(GetFirstWeekdayOfMonth(2014, 13), GetFirstWeekdayOfMonth(2015, 1));
    EXPECT_EQ(GetFirstWeekdayOfMonth(2014, 0), GetFirstWeekdayOfMonth(2013, 12));
}

TEST(TimeBase, DaysInMonth)
{
    // February follows the leap-year rule: 28 days in 1900, 29 in 2000 and 2024.
    const struct {
        int year, month, days;
    } cases[] = {{2014, 1, 31}, {2014, 4, 30}, {2014, 12, 31}, {2023, 2, 28}, {2024, 2, 29},
                 {1900, 2, 28}, {2000, 2, 29}, {2014, 0, 30}, {2014, 13, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(GetDaysInMonth(c.year, c.month), c.days) << c.year << '-' << c.month;
}

TEST(TimeZone, UtcToLocalFollowsTheZoneAndItsDaylightSaving)
{
    // In these cases kZoneEast is 9 hours ahead all year. kZoneWestDst is 5 hours behind in winter
    // and 4 in summer, and at the change the local clock jumps from 01:59:59 to 03:00.
    const struct {
        const char* zone;
        SYSTEMTIME utc;
        SYSTEMTIME local;
    } cases[] = {
        {kZoneEast, St(2014, 3, 5, 14, 7, 9, 250), St(2014, 3, 5, 23, 7, 9, 250, 3)},
        {kZoneEast, St(2014, 12, 31, 20, 0, 0, 1), St(2015, 1, 1, 5, 0, 0, 1, 4)},
        {kZoneWestDst, St(2014, 1, 1, 12), St(2014, 1, 1, 7, 0, 0, 0, 3)},
        {kZoneWestDst, St(2014, 7, 1, 12), St(2014, 7, 1, 8, 0, 0, 0, 2)},
        {kZoneWestDst, St(2014, 3, 9, 6, 59, 59), St(2014, 3, 9, 1, 59, 59, 0, 0)}, // just before the change
        {kZoneWestDst, St(2014, 3, 9, 7), St(2014, 3, 9, 3, 0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(UtcToLocalSystemTime(c.utc), c.local) << c.zone << ' ' << c.utc.wMonth << '/' << c.utc.wDay;
    }
    ScopedTimeZone zone(kZoneEast);
    EXPECT_EQ(UtcToLocalSystemTime(St(0, 0, 0)), St(0, 0, 0)); // no count: returned unchanged
}

TEST(TimeZone, OffsetMinutesAndDaylightFlag)
{
    const struct {
        const char* zone;
        SYSTEMTIME local;
        int minutes;
        int daylight;
    } cases[] = {
        {kZoneEast, St(2014, 3, 5, 12), 540, 0},
        {kZoneEast, St(2014, 7, 5, 12), 540, 0},
        {kZoneWestDst, St(2014, 1, 15, 12), -300, 0},
        {kZoneWestDst, St(2014, 7, 15, 12), -240, 1},
        {kZoneWestDst, St(2014, 11, 2, 12), -300, 0}, // the day daylight saving ends
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        // The flag starts at -5, so a pass shows that each call writes 0 or 1 into it.
        int8_t daylight = -5;
        EXPECT_EQ(GetUtcOffsetMinutes(c.local, &daylight), c.minutes) << c.zone << ' ' << c.local.wMonth;
        EXPECT_EQ(daylight, c.daylight) << c.zone << ' ' << c.local.wMonth;
    }
}

} // namespace
