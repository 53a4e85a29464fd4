#pragma once
// Names and folders of recordings: media/YYYYMMDD/HH/NAME.mdt with NAME =
// sequence(10 digits)_YYYYMMDD_HHMMSS_nnn, the index NAME.mdx beside it, and the hour table
// media/YYYYMMDD/YYYYMMDD_HH.rtt. Extension tests and swaps ignore case; paths keep theirs.

#include "common/core/WinTypes.h"

#include <QString>
#include <QtGlobal>

// File title (name without folder and extension) of an existing recording; when the path does
// not exist and ends in ".mdt", the title of its ".mdd" twin; empty when neither exists.
QString GetRecordingTitle(const QString& path);

// Date and time written in a recording's name; milliseconds 999, the weekday computed from the
// date. Fields that the title does not hold read as 0 (all of them when the file is missing).
SYSTEMTIME FileNameToSystemTime(const QString& path);

// Seconds since 1970 of the date and time in the last 19 characters (YYYYMMDD_HHMMSS_nnn) of a
// title, taken with UTC rules; 0 for a date outside 1970..3000.
qint64 FileNameToTime(const QString& title);

// The last second of a range given in the times shown (`displayTime` 1: the computer's time;
// otherwise the recorder's) on the recorder's clock, which names the recordings.
qint64 RangeEndOnRecorderClock(qint64 shownSecond, int displayTime, int recorderZoneMinutes);
// Whether the recording at `path` begins after `lastSecond` (the recorder's clock) by its name
// alone, so a recording whose card went is judged too; false where the name holds no time.
bool RecordingBeginsAfter(const QString& path, qint64 lastSecond);

// The recorder's running file number: the characters before the first "_" of the title read
// as a number; 0 when there are none or they are not a number.
double GetFileSequence(const QString& path);

// "SSSSSSSSSS_YYYYMMDD_HHMMSS_nnn" (30 characters for sequences below 10^10).
QString MakeRecordingTitle(qint64 sequence, const SYSTEMTIME& start, int nnn = 1);
// "YYYYMMDD" and "HH" folder names, and the hour table's "YYYYMMDD_HH.rtt".
QString RecordingDayFolder(const SYSTEMTIME& t);
QString RecordingHourFolder(const SYSTEMTIME& t);
QString HourTableFileName(const SYSTEMTIME& t);

// The path with its extension `from` (any case) replaced by `to`, written in the case of the
// extension it replaces; empty when the path does not end in "." + from.
QString ReplaceRecordingExtension(const QString& path, const QString& from, const QString& to);
// The index path of a data file path (".mdt" or ".mdd" replaced by ".mdx"); empty when the
// path ends in neither.
QString IndexPathForDataFile(const QString& dataPath);

// The existing file that `path` names with its extension replaced by `ext` (".mdt", ".mdd" or
// ".mdx" without the dot), whatever the case of that extension on disk: the swap in the case
// of the replaced extension first, then lower and upper case, then any other spelling in the
// folder. Empty when the path has no recording extension or no such file exists.
QString FindRecordingFile(const QString& path, const QString& ext);
// The name FindRecordingFile tries first (the extension swapped in the case of the one it
// replaces), without looking at the disk; empty when the path has no recording extension.
QString UsualRecordingFileName(const QString& path, const QString& ext);

// The data file a recording path stands for: the path itself when it exists, else the file
// of that name with ".mdt", else with ".mdd", in any case. Empty when none exists.
QString FindDataFile(const QString& path);
