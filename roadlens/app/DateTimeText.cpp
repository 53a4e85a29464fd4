/*
 * Builds date and time text in the user's chosen order and clock, and reads such text back. When
 * no format is passed in, it comes from the current settings, with 0 when there are none. The
 * 12-hour word comes from the language file: FormatTime looks it up on each call, and
 * FormatDateTime takes it from a mutex-guarded cache that LoadAmPmTexts refills. Text is built
 * with snprintf in a 96-byte buffer.
 */
#include "DateTimeText.h"

#include "CInfoSetting.h"
#include "common/core/PathUtils.h"
#include "TextNumbers.h"
#include "common/core/Language.h"

#include <QMutex>
#include <QMutexLocker>
#include <cstdio>

namespace {

struct AmPm {
    QString am = QStringLiteral("AM");
    QString pm = QStringLiteral("PM");
};

QMutex g_amPmMutex;
AmPm g_amPm;

AmPm CachedAmPm()
{
    QMutexLocker lock(&g_amPmMutex);
    // A copy is returned under the lock, so a reader never sees one word changed and the other
    // not.
    return g_amPm;
}

int CurrentDateFormat()
{
    const CInfoSetting* s = CInfoSetting::Current();
    return s ? s->dateFormat : 0;
}

int CurrentTimeFormat()
{
    const CInfoSetting* s = CInfoSetting::Current();
    return s ? s->timeFormat : 0;
}

template <typename... Args>
QString Printf(const char* format, Args... args)
{
    char buf[96];
    // snprintf cuts text past 95 characters rather than overrunning the buffer.
    std::snprintf(buf, sizeof buf, format, args...);
    return QString::fromLatin1(buf);
}

// Time text without the word; the word (when on the 12-hour clock) goes in front.
QString TimeText(int hour, int minute, int second, int fraction, bool withFraction, int timeFormat,
                 const QString& word)
{
    if (timeFormat == 0) {
        return withFraction ? Printf("%.2d:%.2d:%.2d.%0.2d", hour, minute, second, fraction)
                            : Printf("%.2d:%.2d:%.2d", hour, minute, second);
    }
    // Hours 0 and 12 show as 12, and hour 13 shows as 1.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    const QString clock = withFraction ? Printf("%.2d:%.2d:%.2d.%0.2d", hour12, minute, second, fraction)
                                       : Printf("%.2d:%.2d:%.2d", hour12, minute, second);
    // On the 12-hour clock, hour 13, minute 5, second 9 with the word "PM" gives "PM 01:05:09".
    return word + QLatin1Char(' ') + clock;
}

} // namespace

QString FormatDate(int year, int month, int day)
{
    return FormatDate(year, month, day, CurrentDateFormat());
}

QString FormatDate(int year, int month, int day, int dateFormat)
{
    switch (dateFormat) {
    case 1:
        // Each date ends with a space, so a time can be appended directly.
        return Printf("%.2d.%.2d.%.d ", month, day, year);
    case 2:
        return Printf("%.2d.%.2d.%d ", day, month, year);
    default:
        return Printf("%d.%.2d.%.2d ", year, month, day);
    }
}

QString FormatDate(const SYSTEMTIME& st)
{
    return FormatDate(st.wYear, st.wMonth, st.wDay);
}

QString FormatTime(int hour, int minute, int second, int fraction, bool withFraction)
{
    return FormatTime(hour, minute, second, fraction, withFraction, CurrentTimeFormat());
}

QString FormatTime(int hour, int minute, int second, int fraction, bool withFraction, int timeFormat)
{
    QString word;
    // Any hour of 12 or more picks PM; hours 0 to 11 pick AM.
    if (timeFormat != 0)
        word = hour / 12 ? GetLangString("GUI", "PM", "PM") : GetLangString("GUI", "AM", "AM");
    return TimeText(hour, minute, second, fraction, withFraction, timeFormat, word);
}

QString FormatDateTime(const SYSTEMTIME& st, bool withHundredths)
{
    return FormatDateTime(st, withHundredths, CurrentDateFormat(), CurrentTimeFormat());
}

QString FormatDateTime(const SYSTEMTIME& st, bool withHundredths, int dateFormat, int timeFormat)
{
    // The 24-hour clock takes no word, so the cache and its lock are skipped.
    if (timeFormat == 0)
        return FormatDateTime(st, withHundredths, dateFormat, timeFormat, QString(), QString());
    const AmPm words = CachedAmPm();
    return FormatDateTime(st, withHundredths, dateFormat, timeFormat, words.am, words.pm);
}

QString FormatDateTime(const SYSTEMTIME& st, bool withHundredths, int dateFormat, int timeFormat, const QString& am,
                       const QString& pm)
{
    QString word;
    if (timeFormat != 0)
        word = st.wHour >= 12 ? pm : am;
    // Milliseconds 987 become hundredths 98.
    const QString time = TimeText(st.wHour, st.wMinute, st.wSecond, withHundredths ? st.wMilliseconds / 10 : 0,
                                  withHundredths, timeFormat, word);
    QString date;
    switch (dateFormat) {
    case 1:
        date = Printf("%.2d.%.2d.%.d ", st.wMonth, st.wDay, st.wYear);
        break;
    case 2:
        date = Printf("%.2d.%.2d.%.d ", st.wDay, st.wMonth, st.wYear);
        break;
    default:
        date = Printf("%.d.%.2d.%.2d ", st.wYear, st.wMonth, st.wDay);
        break;
    }
    return date + time;
}

QString FormatSeconds(int32_t s)
{
    // 3725 seconds give 1 hour, (3725 % 3600) / 60 = 2 minutes and 5 seconds, so "01:02:05"; 90000
    // gives "25:00:00".
    const int hours = s < 3600 ? 0 : s / 3600;
    const int minutes = s < 60 ? 0 : (s % 3600) / 60;
    return Printf("%02d:%02d:%02d", hours, minutes, static_cast<int>(s % 60));
}

QString GetWeekdayName(int index)
{
    static constexpr LangKey kKeys[] = {
        LangKey{"GUI", "SUNDAYL"},   LangKey{"GUI", "MONDAYL"}, LangKey{"GUI", "TUESDAYL"},
        LangKey{"GUI", "WEDNESDAYL"}, LangKey{"GUI", "THURSDAYL"}, LangKey{"GUI", "FRIDAYL"},
        LangKey{"GUI", "SATURDAYL"},
    };
    if (index < 0 || index > 6)
        return QString();
    return GetLangString(kKeys[index]);
}

SYSTEMTIME ParseDateTimeText(const QString& text)
{
    QString rest = text;
    // Each field is taken with ExtractToken at its delimiter, its leading number is read by
    // LeadingInt, and the result is narrowed to 16 bits.
    const auto next = [&rest](const char* delimiter) {
        return static_cast<uint16_t>(LeadingInt(ExtractToken(rest, QString::fromLatin1(delimiter))));
    };
    SYSTEMTIME st;
    st.wYear = next(".");
    st.wMonth = next(".");
    st.wDay = next(" ");
    st.wHour = next(":");
    st.wMinute = next(":");
    st.wSecond = next(".");
    st.wMilliseconds = next(".");
    st.wDayOfWeek = 0;
    return st;
}

void LoadAmPmTexts()
{
    // The words are looked up before the lock is taken, so the lock covers only the assignment.
    AmPm words;
    words.am = GetLangString("GUI", "AM", "AM");
    words.pm = GetLangString("GUI", "PM", "PM");
    QMutexLocker lock(&g_amPmMutex);
    g_amPm = words;
}
