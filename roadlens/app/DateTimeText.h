#pragma once
// Dates, times, weekdays and durations as the user chose to see them: [GUI] DATEFORMAT
// (0 year first, 1 month first, 2 day first; other values as 0) and TIMEFORMAT (0 24-hour
// clock, other values 12-hour with the AM/PM word). The forms without a format argument read
// the current settings (CInfoSetting::Current); without one they use 0 and 0.

#include "common/core/WinTypes.h"

#include <QString>

QString FormatDate(int year, int month, int day);
QString FormatDate(int year, int month, int day, int dateFormat);
QString FormatDate(const SYSTEMTIME& st);

// The fraction is printed as given (hundredths as a rule). The AM/PM word is looked up on
// every call.
QString FormatTime(int hour, int minute, int second, int fraction, bool withFraction);
QString FormatTime(int hour, int minute, int second, int fraction, bool withFraction, int timeFormat);

// Date and time of a calendar value, hundredths from its milliseconds when asked; the AM/PM
// words come from the cache that LoadAmPmTexts fills (safe from render threads).
QString FormatDateTime(const SYSTEMTIME& st, bool withHundredths);
QString FormatDateTime(const SYSTEMTIME& st, bool withHundredths, int dateFormat, int timeFormat);
// The same with the AM and PM words given.
QString FormatDateTime(const SYSTEMTIME& st, bool withHundredths, int dateFormat, int timeFormat, const QString& am,
                       const QString& pm);

// "hh:mm:ss" of a duration; hours are not wrapped at 24.
QString FormatSeconds(int32_t seconds);

// Language text of weekday 0 (Sunday) .. 6; empty for any other index.
QString GetWeekdayName(int index);

// Reads "YYYY.MM.DD HH:MM:SS.mmm"; missing or non-numeric fields give 0, the weekday is 0.
SYSTEMTIME ParseDateTimeText(const QString& text);

// Refreshes the cached AM and PM words from the active language file.
void LoadAmPmTexts();
