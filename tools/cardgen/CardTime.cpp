/*
 * Converts between the recorder's SYSTEMTIME fields and milliseconds since 1970-01-01 with no time
 * zone, and formats times as text. Dates go to day counts and back through 400-year eras and years
 * that start in March, so the leap day falls at the end of each year. Milliseconds are split into
 * whole days plus the time of day, with floor division so that times before 1970 work too.
 */
#include "CardTime.h"

namespace cardgen {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 DaysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // January and February count as the end of the previous March-based year.
    y -= m <= 2;
    // Floor division, so negative years land in the right era.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Day within the March-based year. For example, March 1 gives (153·0 + 2)/5 + 1 − 1 = 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 146097 days (400·365 + 97 leap days), and the shift makes 1970-01-01 come out as
    // 0: y = 1969 gives era 4, yoe 369, doy 306, doe 135080, and 4·146097 + 135080 = 719468.
    return era * 146097 + qint64(doe) - 719468;
}

void CivilFromDays(qint64 z, int& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Year of the era, with the leap days (every 4th year, not every 100th, but every 400th) taken
    // out of the count first.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so 10 and 11 are January and February.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = int(qint64(yoe) + era * 400 + (m <= 2));
}

} // namespace

int DaysInMonth(int year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Returns 0 for a month outside 1..12. Example: February has 28 days in 1900 and 29 in 2000.
    if (month < 1 || month > 12)
        return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

qint64 ToMs(const SYSTEMTIME& t)
{
    const qint64 days = DaysFromCivil(t.wYear, t.wMonth, t.wDay);
    return ((days * 24 + t.wHour) * 60 + t.wMinute) * 60000 + t.wSecond * 1000 + t.wMilliseconds;
}

SYSTEMTIME FromMs(qint64 ms)
{
    qint64 days = ms / 86400000;
    qint64 rest = ms % 86400000;
    // Turns C++ truncation into floor division. For example, −1 ms gives day −1 and 86399999 ms,
    // which is 1969-12-31 23:59:59.999.
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    int y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    SYSTEMTIME t;
    t.wYear = quint16(y);
    t.wMonth = quint16(m);
    t.wDay = quint16(d);
    // Sunday is 0, and the +11 keeps the result in 0..6 for negative days: day 0 gives 4 and day
    // −1 gives 3.
    t.wDayOfWeek = quint16(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    t.wHour = quint16(rest / 3600000);
    t.wMinute = quint16(rest / 60000 % 60);
    t.wSecond = quint16(rest / 1000 % 60);
    t.wMilliseconds = quint16(rest % 1000);
    return t;
}

QString TimeText(const SYSTEMTIME& t)
{
    // Milliseconds are not shown.
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                             t.wSecond);
}

} // namespace cardgen
