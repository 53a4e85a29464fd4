#pragma once
// The program's one time unit: signed 64-bit milliseconds since 1970-01-01 00:00:00, computed
// from calendar fields with UTC rules and never shifted by a zone. Whether a count means UTC or
// local time is the caller's business.

#include "WinTypes.h"

#include <cstdint>
#include <optional>

// Calendar fields to milliseconds (seconds x 1000 + wMilliseconds). Fields out of range are
// normalised (day 32 of January is 1 February); the weekday is ignored. A value that falls
// outside 1970-01-01 .. 3000-12-31 (an all-zero value included) has no count: the result is
// empty and the caller decides what that means.
std::optional<int64_t> SystemTimeToMs(const SYSTEMTIME& st);

// The same in whole seconds; the milliseconds are ignored.
std::optional<int64_t> SystemTimeToTime(const SYSTEMTIME& st);

// Milliseconds to calendar fields, weekday filled in. Counts before 1970 round down, so -1 is
// 1969-12-31 23:59:59.999 (such counts lie outside the time base but stay well formed).
SYSTEMTIME MsToSystemTime(int64_t ms);

// The moment given as UTC, expressed in the PC's local time (daylight saving included). When
// the value has no count or the zone conversion fails, the input comes back unchanged.
SYSTEMTIME UtcToLocalSystemTime(const SYSTEMTIME& utc);

// Minutes east of UTC of the PC's zone at the given local time (540 at UTC+9). `daylight`, when
// given, receives 1 in daylight time, 0 in standard time, negative when undecided.
int16_t GetUtcOffsetMinutes(const SYSTEMTIME& local, int8_t* daylight = nullptr);

// Weekday 0 (Sunday) .. 6 of a Gregorian date.
int DayOfWeekFromDate(int month, int year, int day);

// Weekday 0 (Sunday) .. 6 of the first day of a month; a month outside 1..12 is normalised
// into the neighbouring years.
int GetFirstWeekdayOfMonth(int year, int month);

// Days of a month: 28..31, February by the Gregorian leap rule; 30 for a month outside 1..12.
int GetDaysInMonth(int year, int month);
