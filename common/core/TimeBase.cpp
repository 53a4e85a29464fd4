/*
 * Converts between calendar fields and counts of seconds or milliseconds since the epoch with
 * zone-free day arithmetic, and adds weekday and month-length helpers. SystemTimeToMs builds on
 * SystemTimeToTime, CalendarSeconds and DaysFromCivil. MsToSystemTime goes the other way through
 * FloorDiv and CivilFromDays. Only UtcToLocalSystemTime and GetUtcOffsetMinutes use the C
 * library's zone rules.
 */
#include "TimeBase.h"

#include <ctime>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12, any day count).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // Years start in March so that a leap day ends its year, and an era is 400 years of 146097
    // days. The epoch day traces as y 1969, era 4, yoe 369, doy 306, doe 135080, and 584388 +
    // 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March as 0..11, so mp 10 and 11 are January and February of the next
    // year, which the year line adds back.
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    // Rounds toward negative infinity where C++ division truncates: FloorDiv(-1, 1000) is -1, not
    // 0.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Seconds of the calendar fields with UTC rules, normalising out-of-range fields.
int64_t CalendarSeconds(const SYSTEMTIME& st)
{
    int64_t year = st.wYear;
    int64_t month0 = static_cast<int64_t>(st.wMonth) - 1;
    // Months are brought into 0..11 with the surplus moved into the year. wMonth 13 is January of
    // the next year, and wMonth 0 is December of the year before; days and time are added
    // linearly.
    year += FloorDiv(month0, 12);
    month0 -= FloorDiv(month0, 12) * 12;
    const int64_t days = DaysFromCivil(year, month0 + 1, 1) + static_cast<int64_t>(st.wDay) - 1;
    return days * 86400 + st.wHour * int64_t(3600) + st.wMinute * int64_t(60) + st.wSecond;
}

const int64_t kLastSecond = DaysFromCivil(3001, 1, 1) * 86400 - 1; // 3000-12-31 23:59:59

SYSTEMTIME FromTm(const std::tm& t, uint16_t ms)
{
    SYSTEMTIME st;
    st.wYear = static_cast<uint16_t>(t.tm_year + 1900);
    st.wMonth = static_cast<uint16_t>(t.tm_mon + 1);
    st.wDayOfWeek = static_cast<uint16_t>(t.tm_wday);
    st.wDay = static_cast<uint16_t>(t.tm_mday);
    st.wHour = static_cast<uint16_t>(t.tm_hour);
    st.wMinute = static_cast<uint16_t>(t.tm_min);
    st.wSecond = static_cast<uint16_t>(t.tm_sec);
    st.wMilliseconds = ms;
    return st;
}

} // namespace

std::optional<int64_t> SystemTimeToTime(const SYSTEMTIME& st)
{
    const int64_t s = CalendarSeconds(st);
    if (s < 0 || s > kLastSecond)
        return std::nullopt;
    return s;
}

std::optional<int64_t> SystemTimeToMs(const SYSTEMTIME& st)
{
    const auto s = SystemTimeToTime(st);
    if (!s)
        return std::nullopt;
    return *s * 1000 + st.wMilliseconds;
}

SYSTEMTIME MsToSystemTime(int64_t ms)
{
    const int64_t secs = FloorDiv(ms, 1000);
    const int64_t days = FloorDiv(secs, 86400);
    // Example: -1 ms gives secs -1, days -1, sod 86399 (23:59:59) and 999 ms, with weekday (-1 % 7
    // + 11) % 7 = 3, a Wednesday.
    const int64_t sod = secs - days * 86400;
    int64_t y = 0;
    int m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    SYSTEMTIME st;
    st.wYear = static_cast<uint16_t>(y);
    st.wMonth = static_cast<uint16_t>(m);
    st.wDay = static_cast<uint16_t>(d);
    st.wDayOfWeek = static_cast<uint16_t>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    st.wHour = static_cast<uint16_t>(sod / 3600);
    st.wMinute = static_cast<uint16_t>(sod / 60 % 60);
    st.wSecond = static_cast<uint16_t>(sod % 60);
    st.wMilliseconds = static_cast<uint16_t>(ms - secs * 1000);
    return st;
}

SYSTEMTIME UtcToLocalSystemTime(const SYSTEMTIME& utc)
{
    const auto s = SystemTimeToTime(utc);
    if (!s)
        return utc;
    const std::time_t t = static_cast<std::time_t>(*s);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return utc;
    return FromTm(local, utc.wMilliseconds);
}

int16_t GetUtcOffsetMinutes(const SYSTEMTIME& local, int8_t* daylight)
{
    std::tm t{};
    t.tm_year = local.wYear - 1900;
    t.tm_mon = local.wMonth - 1;
    t.tm_mday = local.wDay;
    t.tm_hour = local.wHour;
    t.tm_min = local.wMinute;
    t.tm_sec = local.wSecond;
    t.tm_isdst = -1;
    // The same fields are read once as UTC and once as local time. At UTC+9 the local reading is
    // nine hours earlier, so (a - b) / 60 is 540. The copy comes first because mktime normalises t
    // and writes its daylight decision into tm_isdst.
    std::tm asUtc = t;
    const int64_t a = timegm(&asUtc);
    const int64_t b = mktime(&t);
    if (daylight)
        *daylight = static_cast<int8_t>(t.tm_isdst);
    return static_cast<int16_t>((a - b) / 60);
}

int DayOfWeekFromDate(int month, int year, int day)
{
    if (month == 1 || month == 2)
        --year;
    const int c = year / 100;
    const int y = year % 100;
    // March becomes 0, and January and February become 10 and 11 of the previous year. For
    // 2000-03-01, w = 2 + 5 + 0 + 0 - 40 + 1 = -32, so r is -4 and becomes 3 (Wednesday).
    const int m = (month + 9) % 12;
    const int w = (13 * m + 12) / 5 + c / 4 + y + y / 4 - 2 * c + day;
    const int r = w % 7;
    return r < 0 ? r + 7 : r;
}

int GetFirstWeekdayOfMonth(int year, int month)
{
    const int64_t month0 = int64_t(month) - 1;
    const int64_t y = year + FloorDiv(month0, 12);
    const int64_t m = month0 - FloorDiv(month0, 12) * 12 + 1;
    return static_cast<int>(((DaysFromCivil(y, m, 1) % 7) + 11) % 7);
}

int GetDaysInMonth(int year, int month)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        // Century years are leap years only when divisible by 400: 1900 gives 28, and 2000 gives
        // 29.
        return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 29 : 28;
    default:
        return 30;
    }
}
